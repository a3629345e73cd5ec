// The line editor at a terminal, through the built program: the line on
// the screen is the line the program gets, and its history, search and
// redraw keys work there.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "aiuti_ricerca.h"
#include "casi.h"
#include "modello.h"
#include "schermi.h"
#include "schermo_terminale.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;
using namespace aiuti_ricerca;

// Editing keys as the usual terminals send them.
const std::string kSinistra = "\x1b[D", kDestra = "\x1b[C", kSu = "\x1b[A",
                  kGiu = "\x1b[B", kInizio = "\x1b[H", kFine = "\x1b[F",
                  kCanc = "\x1b[3~", kIndietro = "\x7f", kCtrlU = "\x15";

const std::string kDopoDue =
    "uno due tre" + kSinistra + kSinistra + kSinistra + kSinistra;

// The columns after the prompt's tab, where the line is shown.
constexpr int kStanza = 80 - 8;

// The line's rows after Enter, as the editor leaves them: the tab and the
// whole line when it fits, or else one row with `<` and as much of its end
// as fills the row but the cursor's cell after it, where Enter put the
// cursor (the line is scrolled within its row, never wrapped).
::testing::AssertionResult vista_giusta(const std::string& righe,
                                        const std::string& linea) {
  const std::string tab(8, ' ');
  const std::string parte = righe.substr(std::min(righe.size(), tab.size()));
  if (righe.starts_with(tab) &&
      (colonne_nel_modello(linea) < kStanza
           ? parte == linea
           : parte.starts_with('<') &&
                 colonne_nel_modello(parte) == kStanza - 1 &&
                 linea.ends_with(parte.substr(1))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "shown \"" << visibile(righe) << "\" for the line \""
         << visibile(linea) << "\"";
}

struct CasoEditor {
  std::string nome;
  std::string digitato;  // the keys, Enter not included
  std::string mostrato;  // the line the program gets
};

class EditorTerminale : public ProvaACasi<CasoEditor> {};

TEST_P(EditorTerminale, TheLineShownIsTheLineStored) {
  const CasoEditor& caso = GetParam();
  cartella.scrivi("stringhe.txt", "");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("i"));
  ASSERT_TRUE(sessione.attendi(kPromptStringa));
  ASSERT_TRUE(sessione.invia_riga(caso.digitato));
  ASSERT_TRUE(sessione.attendi(kAltraStringa));
  SchermoTerminale schermo(80);
  schermo.ricevi(sessione.ricevuto());
  EXPECT_TRUE(vista_giusta(righe_digitate(schermo), caso.mostrato))
      << schermo.testo();
  const bool accettata = caso.mostrato.size() <= 40;
  EXPECT_EQ(cartella.leggi("stringhe.txt"),
            accettata ? minuscole(caso.mostrato) + "\n" : "");
  EXPECT_TRUE(esci_dal_menu(sessione, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, EditorTerminale,
    ::testing::Values(
        CasoEditor{"PlainText", "Ciao Mondo", "Ciao Mondo"},
        CasoEditor{"InsertAfterLeft", "gatto" + kSinistra + kSinistra + "X",
                   "gatXto"},
        CasoEditor{"RightBackToTheEnd",
                   "gat" + kSinistra + kSinistra + kDestra + kDestra + "to",
                   "gatto"},
        CasoEditor{"HomeAndEnd", "atto" + kInizio + "g" + kFine + "ne",
                   "gattone"},
        CasoEditor{"HomeAndEndOtherCodes",
                   "b" + std::string("\x1bOH") + "a" + "\x1b[4~" + "c" +
                       "\x1b[1~" + "[" + "\x1bOF" + "]",
                   "[abc]"},
        CasoEditor{"BackspaceTakesAWholeCharacter", "perché" + kIndietro + "e",
                   "perche"},
        CasoEditor{"BackspaceInTheMiddle",
                   "gattto" + kSinistra + kSinistra + kIndietro, "gatto"},
        CasoEditor{"DeleteTakesAWholeCharacter", "€uro" + kInizio + kCanc + "E",
                   "Euro"},
        CasoEditor{"DeleteAtTheEndDoesNothing", "cane" + kCanc, "cane"},
        CasoEditor{"CtrlUTakesWhatIsBeforeTheCursor",
                   "xyzgatto" + kSinistra + kSinistra + kSinistra + kSinistra +
                       kSinistra + kCtrlU,
                   "gatto"},
        CasoEditor{"LeftAtTheStartStays", "a" + kSinistra + kSinistra + "b",
                   "ba"},
        CasoEditor{"UpAndDownWithNoHistory", "topo" + kSu + kGiu, "topo"},
        CasoEditor{"OtherKeysAreIgnored",
                   "a\x1bOR\x1b[15~" + std::string("\x07") + "b", "ab"},
        CasoEditor{"WrappedLineEditedAtItsStart",
                   std::string(100, 'a') + std::string(60, 'b') + kInizio +
                       "X" + kFine + kIndietro,
                   "X" + std::string(100, 'a') + std::string(59, 'b')},
        CasoEditor{"LineEndingAtTheMarginThenEnd",
                   std::string(72, 'z') + kSinistra + kFine + "y",
                   std::string(72, 'z') + "y"},
        // readline's keys, from "uno due tre" with the cursor after "due".
        CasoEditor{"CtrlW", kDopoDue + "\x17@", "uno @ tre"},
        CasoEditor{"AltBackspace", kDopoDue + "\x1b\x7f@", "uno @ tre"},
        CasoEditor{"AltD",
                   kDopoDue + "\x1b"
                              "d@",
                   "uno due@"},
        CasoEditor{"CtrlK", kDopoDue + "\x0b@", "uno due@"},
        CasoEditor{"CtrlKCtrlY", kDopoDue + "\x0b\x19@", "uno due tre@"},
        CasoEditor{"CtrlBCtrlF", kDopoDue + "\x02\x02\x06@", "uno du@e tre"},
        CasoEditor{"AltB",
                   kDopoDue + "\x1b"
                              "b@",
                   "uno @due tre"},
        CasoEditor{"AltF",
                   kDopoDue + "\x1b"
                              "f@",
                   "uno due tre@"},
        CasoEditor{"CtrlLeft", kDopoDue + "\x1b[1;5D@", "uno @due tre"},
        CasoEditor{"CtrlRight", kDopoDue + "\x1b[1;5C@", "uno due tre@"},
        CasoEditor{"CtrlT", kDopoDue + "\x14@", "uno du e@tre"},
        CasoEditor{"CtrlUnderscore", kDopoDue + kIndietro + "\x1f@",
                   "uno due@ tre"},
        CasoEditor{"CtrlXCtrlU", kDopoDue + kIndietro + "\x18\x15@",
                   "uno due@ tre"},
        // Two kills in a row make one text; Alt-Y yanks the older one.
        CasoEditor{"AltY", "uno due\x17\x17tre \x17\x19\x1by", "uno due"}),
    casi::NomeCaso());

TEST_F(EditorTerminale, UpAndDownRecallTheLinesTypedEarlierInTheRun) {
  cartella.scrivi("stringhe.txt", "");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("i"));
  // Each line typed, and what the string prompt then shows.
  const std::vector<std::pair<std::string, std::string>> righe = {
      {"Primo", "Primo"},
      {kSu + kSu + kIndietro + "a", "Prima"},
      {kSu + kSu + kGiu + kGiu + "terzo", "terzo"},
      {kSu + kSu + kSu + kSu, "Primo"}};
  for (const auto& [digitata, mostrata] : righe) {
    SCOPED_TRACE(mostrata);
    ASSERT_TRUE(sessione.attendi(kPromptStringa));
    ASSERT_TRUE(sessione.invia_riga(digitata));
    ASSERT_TRUE(sessione.attendi(kAltraStringa));
    SchermoTerminale schermo(80);
    schermo.ricevi(sessione.ricevuto());
    EXPECT_EQ(righe_digitate(schermo), "        " + mostrata);
    ASSERT_TRUE(
        sessione.invia_tasto(&digitata == &righe.back().first ? "n" : "s"));
  }
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "primo\nprima\nterzo\nprimo\n");
  // The search text has the same history.
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(kPromptRicerca));
  ASSERT_TRUE(sessione.invia_riga(kSu + kSu + kIndietro));
  ASSERT_TRUE(sessione.attendi(conteggi(0, 1) + kVuoiVisualizzare));
  EXPECT_NE(
      cartella.leggi("indexs.html").value_or("").find(intestazione("terz")),
      std::string::npos);
  EXPECT_TRUE(esci_dal_menu(sessione, 2));
}

TEST_F(EditorTerminale, CtrlRSearchesTheLinesTypedEarlier) {
  cartella.scrivi("stringhe.txt", "");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("i"));
  for (const char* riga : {"gatto nero", "cane"}) {
    ASSERT_TRUE(sessione.attendi(kPromptStringa));
    ASSERT_TRUE(sessione.invia_riga(riga));
    ASSERT_TRUE(sessione.attendi(kAltraStringa));
    ASSERT_TRUE(sessione.invia_tasto(riga[0] == 'g' ? "s" : "n"));
  }
  // "ne" is in "cane" first, then (Ctrl-R again) in "gatto nero".
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(kPromptRicerca));
  ASSERT_TRUE(sessione.invia_riga("\x12ne\x12"));
  ASSERT_TRUE(sessione.attendi(kVuoiVisualizzare));
  EXPECT_NE(cartella.leggi("indexs.html")
                .value_or("")
                .find(intestazione("gatto nero")),
            std::string::npos);
  ASSERT_TRUE(sessione.invia_tasto("n"));
  // An editing key keeps the line found and acts; Ctrl-G gives back the
  // line as it was before the search.
  ASSERT_TRUE(sessione.attendi(kAltraRicerca));
  ASSERT_TRUE(sessione.invia_tasto("s"));
  ASSERT_TRUE(sessione.attendi(kPromptRicerca));
  sessione.invia(
      "\x12"
      "can");
  ASSERT_TRUE(sessione.attendi("(reverse-i-search)`can': cane"));
  ASSERT_TRUE(sessione.invia_riga(kFine + "!\x12gat\x07?"));
  ASSERT_TRUE(sessione.attendi(kVuoiVisualizzare));
  EXPECT_NE(
      cartella.leggi("indexs.html").value_or("").find(intestazione("cane!?")),
      std::string::npos);
  EXPECT_TRUE(esci_dal_menu(sessione, 2));
}

// Ctrl-L: the screen cleared and drawn again as it was, with the lines the
// editor ended since the last clear (an empty search text, asked again)
// and the line with its cursor.
TEST_F(EditorTerminale, CtrlLDrawsTheScreenAgain) {
  cartella.scrivi("stringhe.txt", "gatto\n");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(kPromptRicerca));
  ASSERT_TRUE(sessione.invia_riga(""));
  ASSERT_TRUE(sessione.attendi_quiete());
  sessione.invia("gatto" + kSinistra + kSinistra);
  ASSERT_TRUE(sessione.attendi_quiete());
  SchermoTerminale prima(80);
  prima.ricevi(sessione.ricevuto());
  const std::size_t ricevuti = sessione.ricevuto().size();
  sessione.invia("\x0c");
  ASSERT_TRUE(sessione.attendi_quiete());
  const std::string ridisegno = sessione.ricevuto().substr(ricevuti);
  EXPECT_TRUE(ridisegno.starts_with(kPulisci)) << visibile(ridisegno);
  SchermoTerminale dopo(80);
  dopo.ricevi(sessione.ricevuto());
  EXPECT_EQ(dopo.testo(), prima.testo());
  EXPECT_EQ(dopo.riga(), prima.riga());
  EXPECT_EQ(dopo.colonna(), prima.colonna());
  ASSERT_TRUE(sessione.invia_riga("X"));
  ASSERT_TRUE(sessione.attendi(kVuoiVisualizzare));
  EXPECT_NE(
      cartella.leggi("indexs.html").value_or("").find(intestazione("gatxto")),
      std::string::npos);
  EXPECT_TRUE(esci_dal_menu(sessione, 2));
}

TEST_F(EditorTerminale, ALineLongerThanTheTerminalsOwnLimitArrivesWhole) {
  cartella.scrivi("stringhe.txt", kGatti);
  const std::string testo(6000, 'g');
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(kPromptRicerca));
  ASSERT_TRUE(sessione.invia_riga(testo));
  ASSERT_TRUE(sessione.attendi(conteggi(0, 0) + kVuoiVisualizzare));
  const std::string report = cartella.leggi("indexs.html").value_or("");
  EXPECT_NE(report.find(intestazione(testo)), std::string::npos);
  EXPECT_TRUE(esci_dal_menu(sessione, 2));
}

// A terminal that tells its width as 0 columns (`stty cols 0`) gets the
// usual 80: the line shown whole after the tab, not a cell at a time.
TEST_F(EditorTerminale, AWindowOfNoColumnsIsTakenForEightyWide) {
  cartella.scrivi("stringhe.txt", kGatti);
  avvio.colonne = 0;
  std::string testo;
  for (int i = 0; testo.size() < 60; ++i) testo += "gatto" + std::to_string(i);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita({poi(kMenu), tasto("r"), poi(kPromptRicerca)}));
  ASSERT_TRUE(sessione.attendi_lettura(true));
  sessione.invia(testo + kSinistra);
  ASSERT_TRUE(sessione.attendi_quiete());
  SchermoTerminale schermo(80);
  schermo.ricevi(sessione.ricevuto());
  const std::vector<std::string> righe = schermo.righe();
  EXPECT_EQ(righe.at(static_cast<std::size_t>(schermo.riga())),
            "        " + testo)
      << schermo.testo();
  EXPECT_EQ(schermo.colonna(), 8 + static_cast<int>(testo.size()) - 1)
      << schermo.testo();
  ASSERT_TRUE(sessione.invia_tasto("\r"));
  ASSERT_TRUE(sessione.attendi(conteggi(0, 0) + kVuoiVisualizzare));
  EXPECT_NE(
      cartella.leggi("indexs.html").value_or("").find(intestazione(testo)),
      std::string::npos);
  EXPECT_TRUE(esci_dal_menu(sessione, 2));
}

}  // namespace
