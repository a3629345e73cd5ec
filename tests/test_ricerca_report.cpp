// Where a search's report goes: an indexs.html the new report cannot
// replace, one that is a symbolic link, and a search interrupted while its
// temporary report exists.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "aiuti_ricerca.h"
#include "schermi.h"
#include "terminale.h"

namespace {

using namespace aiuti_ricerca;
using namespace terminale;
using namespace schermi;

using Nomi = std::vector<std::string>;

// An indexs.html that the new report cannot replace.
struct CasoNonScrivibile {
  std::string nome;
  bool cartella_report;  // a directory named indexs.html
  std::string causa;     // as the message tells it
};
void PrintTo(const CasoNonScrivibile& caso, std::ostream* os) { *os << caso.nome; }

class ReportNonScrivibile : public ProvaACasi<CasoNonScrivibile> {};

TEST_P(ReportNonScrivibile, PipedCountsThenTheMessageAndNoViewQuestion) {
  const CasoNonScrivibile& caso = GetParam();
  cartella.scrivi("stringhe.txt", kGatti);
  apri_finto(0);
  if (caso.cartella_report) {
    ASSERT_EQ(mkdir(cartella.percorso("indexs.html").c_str(), 0755), 0);
  } else {
    cartella.scrivi("indexs.html", "vecchio");
    ASSERT_EQ(chmod(cartella.percorso().c_str(), 0555), 0);
    avvio.senza_privilegi = true;  // root could write anyway
  }
  EsitoPipe esito = esegui("rgatto\nne");
  EXPECT_EQ(esito.uscita, MENU + BANNER + PROMPT_RICERCA + conteggi(1, 1) +
                              report_non_scritto(caso.causa) + ALTRA_RICERCA +
                              MENU);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log"));
  // No temporary file left, the earlier report as it was.
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
  if (caso.cartella_report)
    EXPECT_TRUE(std::filesystem::is_empty(cartella.percorso("indexs.html")));
  else
    EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
}

INSTANTIATE_TEST_SUITE_P(
    Ricerca, ReportNonScrivibile,
    ::testing::Values(CasoNonScrivibile{"DirectoryNamedLikeTheReport", true,
                                        "è una cartella"},
                      CasoNonScrivibile{"ReadOnlyDirectory", false,
                                        "permesso negato"}),
    [](const auto& info) { return info.param.nome; });

// An earlier indexs.html that is a symbolic link is replaced, and what it
// points to is left alone (or not created).
struct CasoLink {
  std::string nome;
  bool bersaglio_esiste;
};
void PrintTo(const CasoLink& caso, std::ostream* os) { *os << caso.nome; }

class ReportLink : public ProvaACasi<CasoLink> {};

TEST_P(ReportLink, PipedSearchReplacesTheLinkNotItsTarget) {
  const CasoLink& caso = GetParam();
  cartella.scrivi("stringhe.txt", kGatti);
  if (caso.bersaglio_esiste) attrezzi.scrivi("bersaglio", "originale");
  ASSERT_EQ(symlink(attrezzi.percorso("bersaglio").c_str(),
                    cartella.percorso("indexs.html").c_str()),
            0);
  EsitoPipe esito = esegui("rgatto\nnne");
  EXPECT_EQ(esito.uscita, MENU + schermo_ricerca(1, 1) + MENU);
  if (caso.bersaglio_esiste)
    EXPECT_EQ(attrezzi.leggi("bersaglio"), "originale");
  else
    EXPECT_FALSE(attrezzi.esiste("bersaglio"));
  EXPECT_FALSE(std::filesystem::is_symlink(cartella.percorso("indexs.html")));
  EXPECT_NE(cartella.leggi("indexs.html").value_or("").find(intestazione("gatto")),
            std::string::npos);
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Ricerca, ReportLink,
                         ::testing::Values(CasoLink{"ToAFile", true},
                                           CasoLink{"Dangling", false}),
                         [](const auto& info) { return info.param.nome; });

// A search interrupted while it scans: the strings file is a pipe that the
// test keeps open, so the scan waits in the middle with its temporary
// report made, for as long as the test likes.
struct CasoInterruzione {
  std::string nome;
  std::string tasto;  // typed; empty: `segnale` is sent instead
  int segnale;
};
void PrintTo(const CasoInterruzione& caso, std::ostream* os) { *os << caso.nome; }

class RicercaInterrotta : public ProvaACasi<CasoInterruzione> {};

TEST_P(RicercaInterrotta, TerminalLeavesNoTemporaryFileAndTheEarlierReport) {
  const CasoInterruzione& caso = GetParam();
  cartella.scrivi("indexs.html", "vecchio");
  // Still being read when the signal comes.
  ASSERT_NO_FATAL_FAILURE(stringhe_enormi(cartella));

  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(MENU));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(PROMPT_RICERCA));
  ASSERT_TRUE(sessione.invia_riga("gatto"));
  ASSERT_TRUE(sessione.attendi_che("a temporary report beside indexs.html",
                                   [&] { return report_in_corso(cartella); }));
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
    [](const auto& info) { return info.param.nome; });

}  // namespace
