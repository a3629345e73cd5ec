// The end of standard input at the prompts the other end-of-input tests do
// not reach, most of them pauses after a message: the program ends within
// 2 s with status 0, having written just what it had to, and changes no
// file.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "schermi.h"
#include "terminale.h"

namespace {

using namespace terminale;
using namespace schermi;
using Nomi = std::vector<std::string>;

// Named ahead of its definition because CasoPausa and the fixture need each other: prepara takes
// the fixture by reference, while the fixture's base is a template over CasoPausa.
class FineInputPause;

struct CasoPausa {
  std::string nome;
  std::function<void(FineInputPause&)> prepara;
  // Every byte the program will get. The last one leads to the prompt under test, which then finds
  // the input closed: with "is", i opens the creation dialogue, s accepts it, and the pause has no
  // key left to read.
  std::string ingresso;
  std::string schermo;  // after the first menu
  Nomi dopo;            // the directory's entries afterwards
};
void PrintTo(const CasoPausa& caso, std::ostream* os) { *os << caso.nome; }

class FineInputPause : public ProvaACasi<CasoPausa> {
 public:
  void stringhe(const std::string& contenuto, mode_t bit = 0644) {
    cartella.scrivi("stringhe.txt", contenuto);
    // The bits are set last, since an ordinary user could not fill a file without write
    // permission. Passing through permessi also makes the program run unprivileged, even with the
    // default 0644.
    permessi("stringhe.txt", bit);
  }
  // Permission bits that root would ignore: the program then runs as nobody.
  void permessi(const char* nome, mode_t bit) {
    // On failure ASSERT_EQ leaves only this function: the failure is recorded, avvio keeps its old
    // value and the test goes on.
    ASSERT_EQ(chmod(cartella.percorso(nome).c_str(), bit), 0) << nome;
    avvio.senza_privilegi = true;
  }
  using ProvaInCartella::apri_finto;
  using ProvaInCartella::cartella;
};

TEST_P(FineInputPause, EndsAtOnceWithStatusZero) {
  const CasoPausa& caso = GetParam();
  caso.prepara(*this);
  // Read after the setup, so that what prepara wrote is the baseline and only a change made by the
  // program counts.
  const auto stringhe_prima = cartella.leggi("stringhe.txt");
  avvio.limite = std::chrono::seconds(2);
  EsitoPipe esito = esegui(caso.ingresso);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  // The whole output is compared, so a menu drawn again or a prompt repeated after the end of
  // input fails the test.
  EXPECT_EQ(esito.uscita, MENU + caso.schermo);
  EXPECT_EQ(esito.errori, "");
  EXPECT_EQ(cartella.elenco(), caso.dopo);
  if (stringhe_prima) {
    EXPECT_EQ(cartella.leggi("stringhe.txt"), stringhe_prima);
  }
}

// Six bytes with the line end, hence passo_inserimento(6) in the failed append below.
const std::string kGatto = "gatto\n";
const std::string kRicerca = BANNER + PROMPT_RICERCA + conteggi(1, 0);

INSTANTIATE_TEST_SUITE_P(
    Pause, FineInputPause,
    ::testing::Values(
        CasoPausa{"AtThePauseAfterCreation", [](FineInputPause&) {}, "is",
                  BANNER + DIALOGO_CREAZIONE + CREATO + PAUSA,
                  {"stringhe.txt"}},
        CasoPausa{"AtThePauseAfterACreationError",
                  [](FineInputPause& p) { p.permessi(".", 0555); }, "is",
                  BANNER + DIALOGO_CREAZIONE + errore_creazione("permesso negato") + PAUSA, {}},
        CasoPausa{"AtTheQuestionAfterTheLengthWarning",
                  [](FineInputPause& p) { p.stringhe(""); },
                  "i" + std::string(41, 'a') + "\n",
                  passo_inserimento(0) + TROPPO_LUNGA + ALTRA_STRINGA,
                  {"stringhe.txt"}},
        CasoPausa{"AtThePauseAfterAFailedAppend",
                  [](FineInputPause& p) { p.stringhe(kGatto, 0444); },
                  "iabc\n",
                  passo_inserimento(6) + scrittura_impossibile("permesso negato") + PAUSA,
                  {"stringhe.txt"}},
        CasoPausa{"AtThePauseOfAnUnreadableStringsFileEntry",
                  [](FineInputPause& p) { p.stringhe(kGatto, 0); }, "i",
                  BANNER + illeggibile("permesso negato") + PAUSA, {"stringhe.txt"}},
        CasoPausa{"AtThePauseOfAMissingStringsFile", [](FineInputPause&) {},
                  "r", BANNER + STRINGHE_MANCANTI + PAUSA, {}},
        CasoPausa{"AtThePauseOfAnUnreadableStringsFileSearch",
                  [](FineInputPause& p) { p.stringhe(kGatto, 0); }, "r",
                  BANNER + illeggibile("permesso negato") + PAUSA, {"stringhe.txt"}},
        CasoPausa{"AtThePauseOfAFailingOpenerAfterASearch",
                  [](FineInputPause& p) {
                    // The search succeeds and leaves indexs.html; only the s that asks to view it
                    // meets the failing opener.
                    p.stringhe(kGatto);
                    p.apri_finto(1);
                  },
                  "rgatto\ns",
                  kRicerca + VUOI_VISUALIZZARE + APERTURA_FALLITA + PAUSA,
                  {"indexs.html", "stringhe.txt"}},
        CasoPausa{"AtTheQuestionAfterAReportNotWritten",
                  [](FineInputPause& p) {
                    // The directory is closed after this write: with 0555 in place, an ordinary
                    // user could not create the file. The search can still read it, so the counts
                    // appear before the report fails.
                    p.stringhe(kGatto);
                    p.permessi(".", 0555);
                  },
                  "rgatto\n", kRicerca + report_non_scritto("permesso negato") +
                      ALTRA_RICERCA,
                  {"stringhe.txt"}},
        CasoPausa{"AtThePauseOfNoSearchYet", [](FineInputPause&) {}, "v",
                  BANNER + NESSUNA_RICERCA + PAUSA, {}},
        CasoPausa{"AtThePauseOfAFailingOpenerView",
                  [](FineInputPause& p) {
                    // Written by hand because no search runs here: without a report V would stop
                    // at NESSUNA_RICERCA, as in the case above.
                    p.cartella.scrivi("indexs.html", "<html></html>");
                    p.apri_finto(1);
                  },
                  "v", APERTURA_FALLITA + PAUSA, {"indexs.html"}},
        CasoPausa{"AtThePauseOfAnUnreadableReport",
                  [](FineInputPause& p) {
                    p.cartella.scrivi("indexs.html", "<html></html>");
                    p.permessi("indexs.html", 0);
                  },
                  "v", BANNER + report_illeggibile("permesso negato") + PAUSA,
                  {"indexs.html"}}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
