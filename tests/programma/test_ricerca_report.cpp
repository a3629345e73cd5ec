// Where a search's report goes: an indexs.html the new report cannot
// replace (a folder, no permission, protected by its owner, a full or
// read-only disk), one that is a symbolic link, and a search interrupted
// while its temporary report exists.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "aiuti_ricerca.h"
#include "casi.h"
#include "guasti.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace aiuti_ricerca;
using namespace terminale;
using namespace schermi;

using Nomi = std::vector<std::string>;

// A search whose report cannot be written: the counts, the message with its
// cause, no question about viewing, and the directory exactly as it was (an
// earlier report kept, no temporary file left).
class ReportNonScritto;
struct CasoNonScritto {
  std::string nome;
  // Makes the strings file and what stands in the report's way.
  std::function<void(ReportNonScritto&)> prepara;
  std::string causa;
  int volte = 1;  // lines "gatto gattone" in the strings file
};

class ReportNonScritto : public ProvaACasi<CasoNonScritto> {
 public:
  void stringhe() {
    cartella.scrivi("stringhe.txt",
                    ripetuto("gatto gattone\n", GetParam().volte));
  }
  void report_di_prima() {
    cartella.scrivi("indexs.html", "<html>il report di prima</html>");
  }
  // A tmpfs of `byte` bytes over the working directory; the test is
  // skipped when there can be none (it needs root).
  void monta(std::size_t byte) {
    disco.emplace(cartella.percorso(), byte);
    if (disco->motivo()) GTEST_SKIP() << *disco->motivo();
  }
  std::optional<guasti::Tmpfs> disco;
  using ProvaInCartella::cartella;
  using ProvaInCartella::con_permessi;
};

TEST_P(ReportNonScritto, PipedCountsThenTheCauseAndNothingChanged) {
  const CasoNonScritto& caso = GetParam();
  ASSERT_NO_FATAL_FAILURE(caso.prepara(*this));
  if (IsSkipped()) return;
  const auto prima = cartella.istantanea();
  apri_finto(0);
  EsitoPipe esito = esegui("rgatto\nne");
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita, kMenu + kBanner + kPromptRicerca +
                              conteggi(caso.volte, caso.volte) +
                              report_non_scritto(caso.causa) + kAltraRicerca +
                              kMenu);
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log"));
  EXPECT_TRUE(cartella.istantanea() == prima) << "the directory changed";
}

INSTANTIATE_TEST_SUITE_P(
    Ricerca, ReportNonScritto,
    ::testing::Values(
        CasoNonScritto{
            "DirectoryNamedLikeTheReport",
            [](ReportNonScritto& p) {
              p.stringhe();
              ASSERT_EQ(mkdir(p.cartella.percorso("indexs.html").c_str(), 0755),
                        0);
            },
            "è una cartella"},
        CasoNonScritto{"ReadOnlyDirectory",
                       [](ReportNonScritto& p) {
                         p.stringhe();
                         p.report_di_prima();
                         p.con_permessi(".", 0555);
                       },
                       "permesso negato"},
        CasoNonScritto{"ReportMadeReadOnlyByItsOwner",
                       [](ReportNonScritto& p) {
                         p.stringhe();
                         p.report_di_prima();
                         p.con_permessi("indexs.html", 0444);
                       },
                       "il file è protetto da scrittura"},
        CasoNonScritto{"ReportWithoutAnyPermission",
                       [](ReportNonScritto& p) {
                         p.stringhe();
                         p.report_di_prima();
                         p.con_permessi("indexs.html", 0);
                       },
                       "il file è protetto da scrittura"},
        // The report, far larger than the room left, fails half-way.
        CasoNonScritto{"DiskFull",
                       [](ReportNonScritto& p) {
                         p.monta(512 * 1024);
                         if (p.IsSkipped()) return;
                         p.stringhe();
                         p.report_di_prima();
                       },
                       "spazio esaurito sul disco", 15000},
        CasoNonScritto{"ReadOnlyFileSystem",
                       [](ReportNonScritto& p) {
                         p.monta(64 * 1024);
                         if (p.IsSkipped()) return;
                         p.stringhe();
                         p.report_di_prima();
                         ASSERT_TRUE(p.disco->sola_lettura());
                       },
                       "file system in sola lettura"}),
    casi::NomeCaso());

// An earlier indexs.html that is a symbolic link is replaced, and what it
// points to is left alone (or not created).
struct CasoLink {
  std::string nome;
  bool bersaglio_esiste;
};

class ReportLink : public ProvaACasi<CasoLink> {};

TEST_P(ReportLink, PipedSearchReplacesTheLinkNotItsTarget) {
  const CasoLink& caso = GetParam();
  cartella.scrivi("stringhe.txt", kGatti);
  if (caso.bersaglio_esiste) attrezzi.scrivi("bersaglio", "originale");
  ASSERT_EQ(symlink(attrezzi.percorso("bersaglio").c_str(),
                    cartella.percorso("indexs.html").c_str()),
            0);
  EsitoPipe esito = esegui("rgatto\nnne");
  EXPECT_EQ(esito.uscita, kMenu + schermo_ricerca(1, 1) + kMenu);
  if (caso.bersaglio_esiste)
    EXPECT_EQ(attrezzi.leggi("bersaglio"), "originale");
  else
    EXPECT_FALSE(attrezzi.esiste("bersaglio"));
  EXPECT_FALSE(std::filesystem::is_symlink(cartella.percorso("indexs.html")));
  EXPECT_NE(
      cartella.leggi("indexs.html").value_or("").find(intestazione("gatto")),
      std::string::npos);
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Ricerca, ReportLink,
                         ::testing::Values(CasoLink{"ToAFile", true},
                                           CasoLink{"Dangling", false}),
                         casi::NomeCaso());

// A search interrupted while it scans: the strings file is a pipe that the
// test keeps open, so the scan waits in the middle with its temporary
// report made, for as long as the test likes.
struct CasoInterruzione {
  std::string nome;
  std::string tasto;  // typed; empty: `segnale` is sent instead
  int segnale;
};

class RicercaInterrotta : public ProvaACasi<CasoInterruzione> {};

TEST_P(RicercaInterrotta, TerminalLeavesNoTemporaryFileAndTheEarlierReport) {
  const CasoInterruzione& caso = GetParam();
  cartella.scrivi("indexs.html", "vecchio");
  // Still being read when the signal comes.
  ASSERT_NO_FATAL_FAILURE(stringhe_enormi(cartella));

  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  if (caso.tasto.empty())
    sessione.segnala(caso.segnale);
  else
    sessione.invia(caso.tasto);
  EXPECT_EQ(sessione.attendi_uscita(), Stato::ucciso(caso.segnale));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
  EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
}

INSTANTIATE_TEST_SUITE_P(
    Ricerca, RicercaInterrotta,
    ::testing::Values(CasoInterruzione{"CtrlC", "\x03", SIGINT},
                      CasoInterruzione{"Sigterm", "", SIGTERM},
                      CasoInterruzione{"Sighup", "", SIGHUP}),
    casi::NomeCaso());

}  // namespace
