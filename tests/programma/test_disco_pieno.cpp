// A string appended to a full or read-only disk: the strings file stays
// byte for byte as it was, and the user is told why. The working directory
// is a small tmpfs. (A report that cannot be written is
// test_ricerca_report.cpp's.)
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "casi.h"
#include "guasti.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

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

  void riempi() {
    ASSERT_TRUE(disco->riempi("riempitivo")) << "the disk is not full";
  }

  std::optional<Tmpfs> disco;
};

// A file system mounted read-only: the string cannot be written, and the
// message says why.
TEST_F(DiscoPieno, AppendOnAReadOnlyFileSystem) {
  if (!monta(64 * 1024)) GTEST_SKIP() << *disco->motivo();
  cartella.scrivi("stringhe.txt", "gatto\n");
  ASSERT_TRUE(disco->sola_lettura()) << std::strerror(errno);
  EsitoPipe esito = esegui("iabc\nxe");
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita,
            kMenu + passo_inserimento(6) +
                scrittura_impossibile("file system in sola lettura") + kPausa +
                "\n" + kMenu);
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "gatto\n");
}

struct CasoAggiunta {
  std::string nome;
  std::size_t byte;  // size of the strings file before
};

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
  EXPECT_EQ(esito.uscita,
            kMenu + passo_inserimento(stringhe.size()) +
                scrittura_impossibile("spazio esaurito sul disco") + kPausa +
                "\n" + kMenu);
  EXPECT_EQ(cartella.leggi("stringhe.txt"), stringhe);
}

// The file system hands out whole pages: a file that fills its last page
// needs a new one for any byte, one that does not takes the first bytes of
// the line and fails on the rest, which must be cut back.
INSTANTIATE_TEST_SUITE_P(
    Guasti, AggiuntaSuDiscoPieno,
    ::testing::Values(CasoAggiunta{"NoRoomForAnyByte", 4096},
                      CasoAggiunta{"LineWrittenHalfWay", 4090}),
    casi::NomeCaso());

}  // namespace
