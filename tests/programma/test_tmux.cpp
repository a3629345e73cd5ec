// The program in a real terminal, tmux: a paste, the window resized while a
// line is typed or a search runs, wide characters, Ctrl-Z and fg at a
// shell with job control. What is checked is what tmux shows.
#include <unistd.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "aiuti_ricerca.h"
#include "casi.h"
#include "modello.h"
#include "schermi.h"
#include "terminale.h"
#include "tmux.h"

namespace {

using namespace terminale;
using namespace schermi;
using namespace aiuti_ricerca;
using namespace std::chrono_literals;
using Righe = std::vector<std::string>;

// Cases print as their names.
using casi::PrintTo;

// The rows of R above the line typed: the banner and the prompt.
Righe sopra_la_riga(int colonne) {
  Righe righe = righe_di(kBanner + kPromptRicerca, colonne);
  righe.pop_back();  // the tab's row, the line's own
  return righe;
}

bool senza_bash() { return trova_programma("bash").empty(); }

// --- A paste where the program reads a single key: ignored whole ---

struct CasoIgnorato {
  std::string nome;
  std::optional<std::string> stringhe;
  Righe prima;          // keys up to the question
  std::string domanda;  // the screen up to it, from its clearing
  std::string incollato;
  std::string risposta;  // the key then typed
  std::string dopo;      // the screen it shows
  Righe file_dopo;       // the working folder's entries at the end
};

class IncollaIgnorato : public ProvaTmuxACasi<CasoIgnorato> {};

TEST_P(IncollaIgnorato, NothingOfItAnswers) {
  const CasoIgnorato& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  apri_finto(0);
  ASSERT_TRUE(avvia(80));
  ASSERT_TRUE(tasti(caso.prima));
  ASSERT_TRUE(tmux->attendi_fine(schermata(caso.domanda)));
  ASSERT_TRUE(tmux->attendi_lettura(nome_programma()));
  tmux->incolla(caso.incollato);
  ASSERT_TRUE(tmux->tasto(nome_programma(), caso.risposta));
  ASSERT_TRUE(tmux->attendi_fine(schermata(caso.dopo)));
  EXPECT_EQ(cartella.elenco(), caso.file_dopo);
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log")) << "the viewer was started";
}

const std::string kCreazione = kBanner + kDialogoCreazione;
const std::string kRicercaFatta =
    kBanner + kPromptRicerca + "gatto\n" + conteggi(1, 1) + kVuoiVisualizzare;

INSTANTIATE_TEST_SUITE_P(
    Tmux, IncollaIgnorato,
    ::testing::Values(CasoIgnorato{"AtTheMenu",
                                   std::nullopt,
                                   {},
                                   kMenu,
                                   "is\nrgatto\n",
                                   "i",
                                   kCreazione,
                                   {}},
                      CasoIgnorato{"AtTheQuestionToCreateTheFile",
                                   std::nullopt,
                                   {"i"},
                                   kCreazione,
                                   "s\n",
                                   "n",
                                   kCreazione + kNonCreato + kPausa,
                                   {}},
                      CasoIgnorato{"AtTheQuestionToViewTheReport",
                                   kGatti,
                                   {"r", "gatto", "Enter"},
                                   kRicercaFatta,
                                   "s\ns",
                                   "n",
                                   kRicercaFatta + kAltraRicerca,
                                   {"indexs.html", "stringhe.txt"}}),
    casi::NomeCaso());

// --- A paste at a line: one line, shown, ended by the user's Enter ---

struct CasoIncollaRiga {
  std::string nome;
  std::string comando;  // "r" or "i"
  Righe prima;          // keys before the paste
  std::string incollato;
  bool a_capo_lf;        // its line feeds sent as they are
  std::string mostrato;  // the line then shown, and taken
};

class IncollaInRiga : public ProvaTmuxACasi<CasoIncollaRiga> {};

TEST_P(IncollaInRiga, GoesIntoTheLineAsOneLine) {
  const CasoIncollaRiga& caso = GetParam();
  const bool ricerca = caso.comando == "r";
  cartella.scrivi("stringhe.txt", ricerca ? kGatti : "");
  ASSERT_TRUE(avvia(80));
  const std::string sopra =
      ricerca ? kBanner + kPromptRicerca : passo_inserimento(0);
  ASSERT_TRUE(tmux->tasto(nome_programma(), caso.comando));
  ASSERT_TRUE(tmux->attendi_fine(schermata(sopra)));
  ASSERT_TRUE(tasti(caso.prima));
  ASSERT_TRUE(tmux->attendi_lettura(nome_programma()));
  tmux->incolla(caso.incollato, caso.a_capo_lf);
  ASSERT_TRUE(tmux->attendi_fine(schermata(sopra + caso.mostrato)));
  tmux->premi("Enter");
  if (ricerca) {
    ASSERT_TRUE(tmux->attendi_fine(righe_dopo(kVuoiVisualizzare, 80)));
    EXPECT_NE(cartella.leggi("indexs.html")
                  .value_or("")
                  .find(intestazione(minuscole(caso.mostrato))),
              std::string::npos);
  } else {
    ASSERT_TRUE(tmux->attendi_fine(righe_dopo(kAltraStringa, 80)));
    EXPECT_EQ(cartella.leggi("stringhe.txt"), minuscole(caso.mostrato) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tmux, IncollaInRiga,
    ::testing::Values(
        CasoIncollaRiga{"LineEndsAndTabsBecomeSpaces",
                        "r",
                        {},
                        "gatto\tnero\nsul tetto\n",
                        false,
                        "gatto nero sul tetto"},
        CasoIncollaRiga{
            "CrLfLineEnds", "r", {}, "uno\r\ndue\r\n", true, "uno due"},
        // Ctrl-A, Ctrl-U, Backspace, Ctrl-D: none of them acts as a key.
        CasoIncollaRiga{"ControlCharactersLeftOut",
                        "r",
                        {},
                        "ga\x01t\x15t\x7fo\x04\x07",
                        false,
                        "gatto"},
        CasoIncollaRiga{"IntoTheMiddleOfTheLine",
                        "r",
                        {"gatto", "Left", "Left"},
                        "XY\n",
                        false,
                        "gatXYto"},
        CasoIncollaRiga{"AStringWithAccents",
                        "i",
                        {},
                        "Perché\tè così\n",
                        false,
                        "Perché è così"}),
    casi::NomeCaso());

// --- The line at R, on one row, through resizes ---

// What the user does next: a key or text (see LineaDigitata::fai), so many
// times, or the window resized.
struct Azione {
  std::string tasto;
  int volte = 1;
  int colonne = 0;
};
Azione larghezza(int colonne) { return {"", 0, colonne}; }

struct CasoRiga {
  std::string nome;
  int colonne;
  std::vector<Azione> azioni;
  // Narrowed so far that tmux, which keeps the cursor on its screen row,
  // pushed the start of the line's row into its history, out of any
  // program's reach: only the screen is checked, not the history.
  bool storia_fuori_portata = false;
};

// The line on its row on the screen, and no piece of it on any other row
// the screen shows.
::testing::AssertionResult riga_sullo_schermo(Tmux& tmux,
                                              const LineaDigitata& linea) {
  const Righe righe = tmux.righe();
  const Cursore cursore = tmux.cursore();
  if (cursore.riga >= static_cast<int>(righe.size()))
    return ::testing::AssertionFailure() << "no cursor's row";
  const std::string testo = linea.testo();
  std::string riga = righe[static_cast<std::size_t>(cursore.riga)];
  riga.erase(0, riga.find_first_not_of(' '));
  // The marks of text hidden before and after.
  if (riga.starts_with('<')) riga.erase(0, 1);
  if (riga.ends_with('>')) {
    riga.pop_back();
    riga.erase(riga.find_last_not_of(' ') + 1);
  }
  if (riga.empty() || testo.find(riga) == std::string::npos)
    return ::testing::AssertionFailure() << "not a part of the line: " << riga;
  for (std::size_t r = 0; r < righe.size(); ++r) {
    if (static_cast<int>(r) == cursore.riga) continue;
    const std::string& altra = righe[r];
    for (std::size_t i = 0; i + 4 <= altra.size(); ++i)
      if (altra.compare(i, 4, "    ") != 0 &&
          testo.find(altra.substr(i, 4)) != std::string::npos)
        return ::testing::AssertionFailure()
               << "a piece of the line on row " << r << ": " << altra;
  }
  return ::testing::AssertionSuccess();
}

class RigaInTmux : public ProvaTmuxACasi<CasoRiga> {};

TEST_P(RigaInTmux, OneRowAtEveryWidthAndTheLineTakenIsTheLineTyped) {
  cartella.scrivi("stringhe.txt", kGatti);
  ASSERT_TRUE(avvia(GetParam().colonne));
  ASSERT_TRUE(tmux->tasto(nome_programma(), "r"));
  const Righe sopra = sopra_la_riga(GetParam().colonne);
  ASSERT_TRUE(tmux->attendi_fine(sopra));
  LineaDigitata linea;
  for (const Azione& azione : GetParam().azioni) {
    if (azione.colonne) tmux->ridimensiona(azione.colonne);
    for (int i = 0; i < azione.volte; ++i) {
      ASSERT_TRUE(tmux->tasto(nome_programma(), azione.tasto));
      linea.fai(azione.tasto);
    }
    ASSERT_TRUE(tmux->attendi_che(
        "the line \"" + linea.testo() + "\" on its row", Tmux::Verifica([&] {
          return GetParam().storia_fuori_portata
                     ? riga_sullo_schermo(*tmux, linea)
                     : riga_sotto(*tmux, sopra, linea);
        })));
  }
  tmux->premi("Enter");
  ASSERT_TRUE(tmux->attendi_fine(righe_dopo(kVuoiVisualizzare, 80)));
  EXPECT_NE(cartella.leggi("indexs.html")
                .value_or("")
                .find(intestazione(minuscole(linea.testo()))),
            std::string::npos);
}

// Text in which each piece of five characters or more occurs once.
std::string parole(int quante) {
  std::string testo;
  for (int i = 0; i < quante; ++i) {
    // Appended, not "p" + ...: gcc 12 sees a false overlap (-Wrestrict).
    testo += 'p';
    testo += std::to_string(1000 + i).substr(1);
  }
  return testo;
}
// As many different CJK ideographs, two columns each.
std::string ideogrammi(int quanti) {
  std::string testo;
  for (int i = 0; i < quanti; ++i) {
    const char32_t punto = 0x4E00 + 37 * static_cast<char32_t>(i);
    testo += static_cast<char>(0xE0 | (punto >> 12));
    testo += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
    testo += static_cast<char>(0x80 | (punto & 0x3F));
  }
  return testo;
}

INSTANTIATE_TEST_SUITE_P(
    Tmux, RigaInTmux,
    ::testing::Values(
        CasoRiga{"ShortLineResized",
                 80,
                 {{"Gatto"},
                  {"Left", 2},
                  larghezza(30),
                  {"X"},
                  larghezza(100),
                  {"Y"}}},
        CasoRiga{"LongLineThroughResizes",
                 80,
                 {{parole(40)},
                  larghezza(50),
                  {"XYZ"},
                  larghezza(100),
                  {"Home"},
                  {"A"},
                  larghezza(30),
                  {"End"},
                  {"Left", 5},
                  {"B"},
                  larghezza(120),
                  {"BSpace", 2},
                  larghezza(45)}},
        CasoRiga{"EditedInTheMiddleNarrowThenWide",
                 40,
                 {{parole(15)},
                  {"Left", 20},
                  larghezza(120),
                  {"Q"},
                  larghezza(35),
                  {"Left", 30},
                  {"W"},
                  larghezza(70)}},
        // The cursor at exactly the new width: tmux keeps it
        // at the end of the row instead of starting a new one.
        CasoRiga{"CursorAtExactlyTheNewWidth",
                 40,
                 {{"abcdefghijkl"}, larghezza(20), {"m"}}},
        CasoRiga{"ExactlyTheNewWidthTwice",
                 24,
                 {{"abcd"},
                  larghezza(12),
                  {"ef"},
                  larghezza(6),
                  {"g"},
                  larghezza(24)}},
        CasoRiga{"DownToOneColumnAndBack",
                 80,
                 {{parole(12)},
                  larghezza(10),
                  larghezza(5),
                  larghezza(2),
                  larghezza(1),
                  larghezza(80),
                  {"Z"}},
                 true},
        CasoRiga{
            "TwoColumnsWithTheCursorInside",
            80,
            {{parole(9)}, {"Left", 10}, larghezza(2), larghezza(80), {"Z"}},
            true},
        CasoRiga{"WideCharactersLeftAndRight",
                 80,
                 {{"日本語"}, {"Left"}, {"Right"}, {"ZZ"}}},
        CasoRiga{"WideCharactersScrolled",
                 30,
                 {{ideogrammi(32)},
                  {"Left", 12},
                  larghezza(55),
                  {"ZZ"},
                  larghezza(31),
                  {"Home"},
                  {"Right", 3},
                  {"Q"}}}),
    casi::NomeCaso());

// --- A storm of resizes during a long search ---

struct CasoTempesta {
  std::string nome;
  int quante;     // resizes, 30 ms apart, to 20 to 120 columns
  unsigned seme;  // of their widths
  int ultima;     // the width it ends at
};

class Tempesta : public ProvaTmuxACasi<CasoTempesta> {
 protected:
  void SetUp() override {
    ProvaTmux::SetUp();
    if (!IsSkipped()) {
      ASSERT_NO_FATAL_FAILURE(stringhe_enormi(cartella));
    }
  }
  // The progress line on the last row with text: the search goes on.
  ::testing::AssertionResult in_corso(std::string_view cosa) {
    return tmux->attendi_che(cosa, [&] {
      const Righe righe = tmux->righe_scritte();
      return !righe.empty() && righe.back().starts_with("        Ricerca");
    });
  }
};

TEST_P(Tempesta, LeavesNoTraceOfTheProgressLineAndErasesNothingAbove) {
  const CasoTempesta& caso = GetParam();
  ASSERT_TRUE(avvia(80, 40));
  ASSERT_TRUE(tasti({"r", "gatto", "Enter"}));
  ASSERT_TRUE(in_corso("the progress line"));
  std::mt19937 generatore(caso.seme);
  // Below 30 columns the progress line does not fit.
  std::uniform_int_distribution<int> colonne(20, 120);
  for (int i = 0; i < caso.quante; ++i) {
    tmux->ridimensiona(colonne(generatore));
    std::this_thread::sleep_for(30ms);
  }
  tmux->ridimensiona(caso.ultima);
  ASSERT_TRUE(in_corso("the search still under way after the storm"));
  ASSERT_EQ(truncate(cartella.percorso("stringhe.txt").c_str(), 0), 0);
  // The rows written before the storm, and those after it at its width.
  Righe attese = schermata(kBanner + kPromptRicerca + "gatto\n");
  const Righe dopo =
      righe_di(errore_lettura("il file è stato accorciato durante la lettura") +
                   kAltraRicerca,
               caso.ultima);
  attese.back() += dopo.front();
  attese.insert(attese.end(), dopo.begin() + 1, dopo.end());
  ASSERT_TRUE(tmux->attendi_fine(attese));
  for (const std::string& riga : tmux->righe_scritte())
    EXPECT_TRUE(riga.find("Ricerca in") == std::string::npos &&
                riga.find('%') == std::string::npos)
        << riga;
}

INSTANTIATE_TEST_SUITE_P(
    Tmux, Tempesta,
    ::testing::Values(CasoTempesta{"FortyEndingNarrow", 40, 1, 24},
                      CasoTempesta{"EightyEndingWide", 80, 2, 120},
                      CasoTempesta{"SixtyEndingAsItBegan", 60, 3, 80}),
    casi::NomeCaso());

// --- Ctrl-Z and fg at a shell with job control ---

struct CasoFg {
  std::string nome;
  std::optional<std::string> stringhe;
  Righe prima;          // keys before Ctrl-Z
  std::string riga;     // the program's last row, as it wrote it
  int colonna;          // the cursor's on it
  Righe dopo;           // keys after fg
  std::string seguito;  // the text from that row on, or a new screen
  bool schermo_nuovo;
};

class FgInBash : public ProvaTmuxACasi<CasoFg> {
 protected:
  // The screen ends with `sopra` and the program's row, the cursor on it.
  Tmux::Verifica ultima_riga(Righe sopra) {
    return [this, sopra] {
      Righe attese = sopra;
      attese.push_back(righe_di(GetParam().riga, 80).back());
      Righe righe = tmux->righe();
      while (!righe.empty() && righe.back().empty()) righe.pop_back();
      const Cursore cursore = tmux->cursore();
      return ::testing::AssertionResult(
          finisce_con(tmux->righe_scritte(), attese) &&
          cursore.riga + 1 == static_cast<int>(righe.size()) &&
          cursore.colonna == GetParam().colonna);
    };
  }
};

TEST_P(FgInBash, TheLastRowIsDrawnAgainAndTheNextKeyLandsOnIt) {
  const CasoFg& caso = GetParam();
  if (senza_bash()) GTEST_SKIP() << "bash non installato";
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  ASSERT_TRUE(avvia_da_bash());
  ASSERT_TRUE(tasti(caso.prima));
  ASSERT_TRUE(tmux->attendi_che("the row before the stop", ultima_riga({})));
  tmux->premi("C-z");
  ASSERT_TRUE(tmux->attendi_lettura("bash"));
  tmux->scrivi("fg");
  tmux->premi("Enter");
  const Righe shell = {"$ fg", programma_ricerca()};
  ASSERT_TRUE(
      tmux->attendi_che("the row drawn again after fg", ultima_riga(shell)));
  ASSERT_TRUE(tasti(caso.dopo));
  Righe attese = caso.schermo_nuovo ? Righe{} : shell;
  for (const std::string& riga : schermata(caso.seguito))
    attese.push_back(riga);
  ASSERT_TRUE(tmux->attendi_fine(attese));
}

INSTANTIATE_TEST_SUITE_P(
    Tmux, FgInBash,
    ::testing::Values(CasoFg{"AtTheMenu",
                             kGatti,
                             {},
                             "\tDigita la scelta : ",
                             27,
                             {"r"},
                             kBanner + kPromptRicerca,
                             true},
                      CasoFg{
                          "AtAQuestion",
                          std::nullopt,
                          {"i"},
                          "\tvuoi crearlo ora (s/n) ? ",
                          33,
                          {"n"},
                          "\tvuoi crearlo ora (s/n) ? " + kNonCreato + kPausa,
                          false},
                      CasoFg{"InTheLine",
                             kGatti,
                             {"r", "gtto", "Left", "Left", "Left"},
                             "\tgtto",
                             9,
                             {"a", "Enter"},
                             "\tgatto\n" + conteggi(1, 1) + kVuoiVisualizzare,
                             false}),
    casi::NomeCaso());

// --- Resizes after fg, in a window too narrow for the line after the tab ---

class RidimensionataDopoFg : public ProvaTmux {};

// Where the line has a row of its own below the prompt's tab, each resize
// after fg draws it again on that same row: none pushes it a row further
// down, as drawing it again for the continue, once more, would.
TEST_F(RidimensionataDopoFg, TheLineStaysRightBelowTheTabsRow) {
  if (senza_bash()) GTEST_SKIP() << "bash non installato";
  cartella.scrivi("stringhe.txt", kGatti);
  // Longer than a row of 11 columns, shorter than one of 14.
  const std::string testo = "abcdefghijkl";
  ASSERT_TRUE(avvia_da_bash());
  ASSERT_TRUE(tasti({"r", testo}));
  // The line's row, the last one written: a part of the line's end with
  // the cursor after it, unlike `prima`, and the rows above it.
  std::string mostrata;
  const auto ridisegnata = [&](const std::string& prima) {
    return Tmux::Verifica([&, prima] {
      const Righe righe = tmux->righe_scritte();
      if (righe.empty()) return ::testing::AssertionFailure() << "no rows";
      mostrata = righe.back();
      // The mark of text hidden before the part shown.
      const std::string parte =
          mostrata.starts_with('<') ? mostrata.substr(1) : mostrata;
      const Cursore cursore = tmux->cursore();
      return ::testing::AssertionResult(
          !parte.empty() && mostrata != prima && testo.ends_with(parte) &&
          static_cast<int>(mostrata.size()) < tmux->colonne() &&
          cursore.colonna == static_cast<int>(mostrata.size()));
    });
  };
  tmux->ridimensiona(11);
  ASSERT_TRUE(
      tmux->attendi_che("the line on a row of its own", ridisegnata("")));
  tmux->premi("C-z");
  ASSERT_TRUE(tmux->attendi_lettura("bash"));
  tmux->scrivi("fg");
  tmux->premi("Enter");
  const Righe shell = {"$ fg", programma_ricerca(), ""};
  ASSERT_TRUE(tmux->attendi_che("the line drawn again after fg", [&] {
    Righe sopra = shell;
    sopra.push_back(mostrata);
    return finisce_con(tmux->righe_scritte(), sopra) &&
           tmux->cursore().colonna == static_cast<int>(mostrata.size());
  }));
  for (const int colonne : {14, 11, 14, 11}) {
    SCOPED_TRACE(std::to_string(colonne) + " columns");
    const std::string prima = mostrata;
    tmux->ridimensiona(colonne);
    ASSERT_TRUE(tmux->attendi_che("the line drawn again at the new width",
                                  ridisegnata(prima)));
    Righe attese = shell;
    attese.push_back(mostrata);
    EXPECT_TRUE(finisce_con(tmux->righe_scritte(), attese))
        << tmux->descrizione();
  }
  tmux->premi("Enter");
  ASSERT_TRUE(tmux->attendi_fine(righe_dopo(kVuoiVisualizzare, 11)));
  EXPECT_NE(
      cartella.leggi("indexs.html").value_or("").find(intestazione(testo)),
      std::string::npos);
}

// --- Bracketed paste off whenever the shell has the terminal ---

struct CasoUscita {
  std::string nome;
  Righe tasti;  // how the program leaves the terminal to the shell
};

class IncollaAllaShell : public ProvaTmuxACasi<CasoUscita> {};

TEST_P(IncollaAllaShell, ArrivesAsItWasCopied) {
  if (senza_bash()) GTEST_SKIP() << "bash non installato";
  cartella.scrivi("stringhe.txt", kGatti);
  ASSERT_TRUE(avvia_da_bash());
  ASSERT_TRUE(tasti(GetParam().tasti));
  ASSERT_TRUE(tmux->attendi_lettura("bash"));
  tmux->scrivi(trova_programma("cat") + " -v > incollato.txt");
  tmux->premi("Enter");
  ASSERT_TRUE(tmux->attendi_che("cat reading the terminal", [&] {
    return tmux->in_primo_piano() == "cat";
  }));
  tmux->incolla("ciao\n");
  ASSERT_TRUE(tmux->attendi_che("a line read by cat", [&] {
    return cartella.leggi("incollato.txt").value_or("").ends_with("\n");
  }));
  EXPECT_EQ(cartella.leggi("incollato.txt").value_or(""), "ciao\n");
}

INSTANTIATE_TEST_SUITE_P(
    Tmux, IncollaAllaShell,
    ::testing::Values(CasoUscita{"AfterE", {"e"}},
                      CasoUscita{"AfterEndOfInputAtTheLine", {"r", "C-d"}},
                      CasoUscita{"AfterCtrlC", {"r", "gat", "C-c"}},
                      CasoUscita{"WhileStoppedByCtrlZ", {"C-z"}}),
    casi::NomeCaso());

}  // namespace
