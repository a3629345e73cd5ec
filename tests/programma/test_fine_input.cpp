// The end of standard input ends the program wherever it comes, at every
// prompt, question and pause: promptly (within 2 s), with status 0, having
// written just what it had to, and with no file half-written or changed
// but by what was typed before it.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "casi.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;
using Nomi = std::vector<std::string>;

class FineInput;

struct CasoFine {
  std::string nome;
  std::function<void(FineInput&)> prepara;
  std::string ingresso;
  std::string schermo;  // after the first menu
  Nomi dopo;            // the directory's entries afterwards
  // The strings file afterwards, when what was typed changes it.
  std::optional<std::string> stringhe_dopo = std::nullopt;
};

// Stands for the report's address in a case's screen.
const std::string kIndirizzoReport = "<indirizzo del report>";

class FineInput : public ProvaACasi<CasoFine> {
 public:
  void stringhe(const std::string& contenuto) {
    cartella.scrivi("stringhe.txt", contenuto);
  }
  void stringhe(const std::string& contenuto, mode_t bit) {
    stringhe(contenuto);
    con_permessi("stringhe.txt", bit);
  }
  using ProvaInCartella::apri_finto;
  using ProvaInCartella::con_permessi;
  using ProvaInCartella::cartella;
};

TEST_P(FineInput, PipedEndOfInputEndsTheProgramAtOnce) {
  const CasoFine& caso = GetParam();
  caso.prepara(*this);
  const auto stringhe_prima = cartella.leggi("stringhe.txt");
  avvio.limite = std::chrono::seconds(2);
  EsitoPipe esito = esegui(caso.ingresso);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  std::string schermo = caso.schermo;
  // The report's address depends on the temporary directory.
  if (auto i = schermo.find(kIndirizzoReport); i != std::string::npos)
    schermo.replace(i, kIndirizzoReport.size(),
                    "file://" + cartella.percorso("indexs.html"));
  EXPECT_EQ(esito.uscita, kMenu + schermo);
  EXPECT_EQ(esito.errori, "");
  EXPECT_EQ(cartella.elenco(), caso.dopo) << "a file left behind or missing";
  EXPECT_EQ(cartella.leggi("stringhe.txt"),
            caso.stringhe_dopo ? caso.stringhe_dopo : stringhe_prima);
}

void nulla(FineInput&) {}
const std::string kAperturaNelTest = apertura_fallita(
    apritore_terminato(1) + kSenzaSessioneGrafica, kIndirizzoReport);
const std::string kGatto = "gatto\n";
const std::string kSchermoRicerca = kBanner + kPromptRicerca;
const std::string kRicerca = kSchermoRicerca + conteggi(1, 0);

INSTANTIATE_TEST_SUITE_P(
    Punti, FineInput,
    ::testing::Values(
        CasoFine{"AtTheMenu", nulla, "", "", {}},
        CasoFine{"AtTheCreationQuestion",
                 nulla,
                 "i",
                 kBanner + kDialogoCreazione,
                 {}},
        CasoFine{"AtThePauseAfterNoToCreation",
                 nulla,
                 "in",
                 kBanner + kDialogoCreazione + kNonCreato + kPausa,
                 {}},
        CasoFine{"AtTheStringPrompt",
                 [](FineInput& p) { p.stringhe(""); },
                 "i",
                 passo_inserimento(0),
                 {"stringhe.txt"}},
        CasoFine{"LastStringWithoutLineEndIsStored",
                 [](FineInput& p) { p.stringhe(""); },
                 "iCiao",
                 passo_inserimento(0) + kAltraStringa,
                 {"stringhe.txt"},
                 "ciao\n"},
        CasoFine{"AtTheAnotherStringQuestion",
                 [](FineInput& p) { p.stringhe("a\n"); },
                 "ib\n",
                 passo_inserimento(2) + kAltraStringa,
                 {"stringhe.txt"},
                 "a\nb\n"},
        CasoFine{"AtTheSearchPrompt",
                 [](FineInput& p) { p.stringhe(kGatto); },
                 "r",
                 kSchermoRicerca,
                 {"stringhe.txt"}},
        CasoFine{"AtTheSearchPromptAfterEmptyLines",
                 [](FineInput& p) { p.stringhe(kGatto); },
                 "r\n\n",
                 kSchermoRicerca + "\t\t",
                 {"stringhe.txt"}},
        CasoFine{"LastSearchWithoutLineEndIsSearched",
                 [](FineInput& p) { p.stringhe(kGatto); },
                 "rGatto",
                 kRicerca + kVuoiVisualizzare,
                 {"indexs.html", "stringhe.txt"}},
        CasoFine{"AtTheAnotherSearchQuestion",
                 [](FineInput& p) { p.stringhe(kGatto); },
                 "rgatto\nn",
                 kRicerca + kVuoiVisualizzare + kAltraRicerca,
                 {"indexs.html", "stringhe.txt"}},
        CasoFine{"AtThePauseAfterCreation",
                 nulla,
                 "is",
                 kBanner + kDialogoCreazione + kCreato + kPausa,
                 {"stringhe.txt"},
                 ""},
        CasoFine{"AtThePauseAfterACreationError",
                 [](FineInput& p) { p.con_permessi(".", 0555); },
                 "is",
                 kBanner + kDialogoCreazione +
                     errore_creazione("permesso negato") + kPausa,
                 {}},
        CasoFine{"AtTheQuestionAfterTheLengthWarning",
                 [](FineInput& p) { p.stringhe(""); },
                 // Not "i" + std::string(...): gcc 12 sees a false overlap
                 // (-Wrestrict).
                 std::string("i").append(41, 'a') + "\n",
                 passo_inserimento(0) + kTroppoLunga + kAltraStringa,
                 {"stringhe.txt"}},
        CasoFine{"AtThePauseAfterAFailedAppend",
                 [](FineInput& p) { p.stringhe(kGatto, 0444); },
                 "iabc\n",
                 passo_inserimento(6) +
                     scrittura_impossibile("permesso negato") + kPausa,
                 {"stringhe.txt"}},
        CasoFine{"AtThePauseOfAnUnreadableStringsFileEntry",
                 [](FineInput& p) { p.stringhe(kGatto, 0); },
                 "i",
                 kBanner + illeggibile("permesso negato") + kPausa,
                 {"stringhe.txt"}},
        CasoFine{"AtThePauseOfAMissingStringsFile",
                 nulla,
                 "r",
                 kBanner + kStringheMancanti + kPausa,
                 {}},
        CasoFine{"AtThePauseOfAnUnreadableStringsFileSearch",
                 [](FineInput& p) { p.stringhe(kGatto, 0); },
                 "r",
                 kBanner + illeggibile("permesso negato") + kPausa,
                 {"stringhe.txt"}},
        CasoFine{"AtThePauseOfAFailingOpenerAfterASearch",
                 [](FineInput& p) {
                   p.stringhe(kGatto);
                   p.apri_finto(1);
                 },
                 "rgatto\ns",
                 kRicerca + kVuoiVisualizzare + kAperturaNelTest + kPausa,
                 {"indexs.html", "stringhe.txt"}},
        CasoFine{
            "AtTheQuestionAfterAReportNotWritten",
            [](FineInput& p) {
              p.stringhe(kGatto);
              p.con_permessi(".", 0555);
            },
            "rgatto\n",
            kRicerca + report_non_scritto("permesso negato") + kAltraRicerca,
            {"stringhe.txt"}},
        CasoFine{"AtThePauseOfNoSearchYet",
                 nulla,
                 "v",
                 kBanner + kNessunaRicerca + kPausa,
                 {}},
        CasoFine{"AtThePauseOfAFailingOpenerView",
                 [](FineInput& p) {
                   p.cartella.scrivi("indexs.html", "<html></html>");
                   p.apri_finto(1);
                 },
                 "v",
                 kAperturaNelTest + kPausa,
                 {"indexs.html"}},
        CasoFine{"AtThePauseOfAnUnreadableReport",
                 [](FineInput& p) {
                   p.cartella.scrivi("indexs.html", "<html></html>");
                   p.con_permessi("indexs.html", 0);
                 },
                 "v",
                 kBanner + report_illeggibile("permesso negato") + kPausa,
                 {"indexs.html"}}),
    casi::NomeCaso());

// --- Ctrl-D at a terminal ---

struct CasoCtrlD {
  std::string nome;
  std::optional<std::string> stringhe;
  std::vector<Passo> fin_qui;  // up to the key read Ctrl-D comes at
  Nomi dopo;                   // the directory's entries afterwards
  std::optional<std::string> stringhe_dopo;
};

class CtrlD : public ProvaACasi<CasoCtrlD> {};

// At the menu and at a question Ctrl-D ends the program as the end of
// input does: status 0, nothing more written but the end of the row and
// bracketed paste turned off, the terminal's modes as found, no viewer started.
TEST_P(CtrlD, AtTheMenuOrAQuestionEndsTheProgramAsTheEndOfInput) {
  const CasoCtrlD& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  apri_finto(0);
  Sessione sessione(avvio, modi_di_un_utente);
  ASSERT_TRUE(sessione.recita(caso.fin_qui));
  ASSERT_TRUE(sessione.attendi_quiete());
  const std::size_t punto = sessione.ricevuto().size();
  sessione.invia("\x04");
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_EQ(visibile(sessione.ricevuto().substr(punto)),
            visibile("\r\n" + std::string(kIncollaSpento)));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
  EXPECT_EQ(cartella.elenco(), caso.dopo);
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.stringhe_dopo);
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log")) << "the viewer was started";
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, CtrlD,
    ::testing::Values(
        CasoCtrlD{"AtTheMenu", std::nullopt, {poi(kMenu)}, {}, std::nullopt},
        CasoCtrlD{"AtTheCreationQuestion",
                  std::nullopt,
                  {poi(kMenu), tasto("i"), poi(kDialogoCreazione)},
                  {},
                  std::nullopt},
        CasoCtrlD{"AtTheAnotherStringQuestion",
                  "",
                  {poi(kMenu), tasto("i"), poi(kPromptStringa), riga("Gatto"),
                   poi(kAltraStringa)},
                  {"stringhe.txt"},
                  "gatto\n"},
        CasoCtrlD{"AtTheViewQuestion",
                  kGatto,
                  {poi(kMenu), tasto("r"), poi(kPromptRicerca), riga("gatto"),
                   poi(kVuoiVisualizzare)},
                  {"indexs.html", "stringhe.txt"},
                  kGatto}),
    casi::NomeCaso());

// The pause takes any key, as it says: Ctrl-D too goes on to the menu,
// where a second one ends the program.
TEST_F(CtrlD, AtThePauseGoesOnToTheMenuAsAnyKey) {
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita(
      {poi(kMenu), tasto("v"), poi(kNessunaRicerca + kPausa), tasto("\x04"),
       subito("\n" + kPulisci + kMenu), tasto("\x04")}));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), Nomi{});
}

// Piped, a byte 0x04 is a key like any other: no choice at the menu,
// neither answer at a question, a key at the pause; only the input's end
// ends the program.
TEST_F(CtrlD, PipedItIsAKeyWithNoUse) {
  avvio.limite = std::chrono::seconds(2);
  const EsitoPipe esito = esegui("\x04i\x04n\x04");
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita, kMenu + kMenu + kBanner + kDialogoCreazione +
                              kNonCreato + kPausa + "\n" + kMenu);
  EXPECT_EQ(cartella.elenco(), Nomi{});
}

}  // namespace
