// A full disk loses nothing: the earlier report and the strings file stay
// byte for byte as they were, no temporary file is left, and the user is
// told. The working directory is a small tmpfs that the test fills.
#include <fcntl.h>
#include <unistd.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "guasti.h"
#include "modello.h"
#include "schermi.h"
#include "terminale.h"

namespace {

using namespace terminale;
using namespace schermi;
using namespace guasti;
using Nomi = std::vector<std::string>;

class DiscoPieno : public ProvaInCartella {
 protected:
  // Mounts a tmpfs of `byte` bytes over the working directory, or skips
  // the test.
  bool monta(std::size_t byte) {
    disco.emplace(cartella.percorso(), byte);
    return !disco->motivo();
  }

  // Takes up every free block left, so that the next block asked for
  // cannot be had.
  void riempi() {
    terminale::Descrittore riempitivo(
        open(cartella.percorso("riempitivo").c_str(),
             O_WRONLY | O_CREAT | O_EXCL, 0644));
    ASSERT_TRUE(riempitivo.aperto());
    std::string pagina(4096, 'z');
    ssize_t scritti;
    while ((scritti = write(riempitivo.fd(), pagina.data(), pagina.size())) >
           0) {
    }
    int errore = errno;
    riempitivo.chiudi();
    ASSERT_EQ(errore, ENOSPC) << "the filler did not fill the disk";
  }

  std::optional<Tmpfs> disco;
};

TEST_F(DiscoPieno, ReportNotWrittenEarlierReportKept) {
  if (!monta(512 * 1024)) GTEST_SKIP() << *disco->motivo();
  // The new report, holding every hit and the whole listing, is far larger
  // than the room left beside these two files.
  const std::string stringhe = stringhe_casuali(200 * 1024);
  const std::string vecchio = "<html>il report di prima</html>";
  cartella.scrivi("stringhe.txt", stringhe);
  cartella.scrivi("indexs.html", vecchio);
  Risultato atteso = modello("gatto", stringhe);
  ASSERT_GT(atteso.sottostringhe, 0u);

  EsitoPipe esito = esegui("rgatto\nne");
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita, MENU + BANNER + PROMPT_RICERCA +
                              conteggi(atteso.esatte, atteso.sottostringhe) +
                              report_non_scritto("spazio esaurito sul disco") + ALTRA_RICERCA + MENU);
  EXPECT_EQ(cartella.leggi("indexs.html"), vecchio);
  EXPECT_EQ(cartella.leggi("stringhe.txt"), stringhe);
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}))
      << "a temporary file was left behind";
}

// A file system mounted read-only: neither a string nor the report can be
// written, and the messages say why.
TEST_F(DiscoPieno, ReadOnlyFileSystemIsToldAsTheCause) {
  if (!monta(64 * 1024)) GTEST_SKIP() << *disco->motivo();
  cartella.scrivi("stringhe.txt", "gatto\n");
  ASSERT_EQ(mount(nullptr, cartella.percorso().c_str(), nullptr,
                  MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr),
            0)
      << std::strerror(errno);
  EsitoPipe esito = esegui("iabc\nxrgatto\nne");
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita,
            MENU + passo_inserimento(6) +
                scrittura_impossibile("file system in sola lettura") + PAUSA +
                "\n" + MENU + BANNER + PROMPT_RICERCA + conteggi(1, 0) +
                report_non_scritto("file system in sola lettura") +
                ALTRA_RICERCA + MENU);
  EXPECT_EQ(cartella.elenco(), Nomi{"stringhe.txt"});
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "gatto\n");
}

struct CasoAggiunta {
  std::string nome;
  std::size_t byte;  // size of the strings file before
};
void PrintTo(const CasoAggiunta& caso, std::ostream* os) { *os << caso.nome; }

class AggiuntaSuDiscoPieno
    : public DiscoPieno,
      public ::testing::WithParamInterface<CasoAggiunta> {};

TEST_P(AggiuntaSuDiscoPieno, StringsFileUnchangedAndMessage) {
  if (!monta(64 * 1024)) GTEST_SKIP() << *disco->motivo();
  const std::string stringhe = stringhe_di(GetParam().byte);
  cartella.scrivi("stringhe.txt", stringhe);
  riempi();

  EsitoPipe esito = esegui("iabcdefghij\nxe");
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita, MENU + passo_inserimento(stringhe.size()) +
                              scrittura_impossibile("spazio esaurito sul disco") +
                              PAUSA + "\n" + MENU);
  EXPECT_EQ(cartella.leggi("stringhe.txt"), stringhe);
}

// The file system hands out whole pages: a file that fills its last page
// needs a new one for any byte, one that does not takes the first bytes of
// the line and fails on the rest, which must be cut back.
INSTANTIATE_TEST_SUITE_P(
    Casi, AggiuntaSuDiscoPieno,
    ::testing::Values(CasoAggiunta{"NoRoomForAnyByte", 4096},
                      CasoAggiunta{"LineWrittenHalfWay", 4090}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
