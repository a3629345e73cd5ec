// The line editor at emulated terminals, in the test's own process:
// libvterm, which keeps its rows as they are on a resize (as xterm does),
// and a model of a terminal that reflows them (as tmux does). Each key,
// paste, resize and answer goes through the bench (banco_editor.h), which
// checks the whole screen after each against a model of the line.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "banco_editor.h"
#include "casi.h"
#include "casi_tasti.h"
#include "schermo_emulato.h"

namespace {

using banco::Banco, banco::Opzioni;
using terminale::SchermoEmulato;
using Esito = EditorRiga::Esito;

enum class Terminale { vterm, riflusso };
const Terminale kTerminali[] = {Terminale::vterm, Terminale::riflusso};

std::unique_ptr<SchermoEmulato> emulato(Terminale terminale, int colonne = 80,
                                        int righe = 24) {
  return terminale == Terminale::vterm
             ? terminale::schermo_vterm(colonne, righe)
             : terminale::schermo_riflusso(colonne, righe);
}

std::string nome(Terminale terminale) {
  return terminale == Terminale::vterm ? "Vterm" : "Riflusso";
}
void PrintTo(Terminale terminale, std::ostream* os) { *os << nome(terminale); }

Opzioni larga(int colonne) {
  Opzioni opzioni;
  opzioni.colonne = colonne;
  return opzioni;
}

std::string ripeti(std::string_view testo, int volte) {
  std::string ripetuto;
  while (volte-- > 0) ripetuto += testo;
  return ripetuto;
}

// A line of `celle` cells of the bench's alphabet, wide characters and
// marks among the others, no stretch of it like another.
std::string riga_mista(int celle) {
  static const char* const kPezzi[] = {"a", "漢", "e\u0301", "b", "字", "ñ",
                                       "😀", "c",  "u\u0308", " ", "あ", "ß"};
  std::string riga;
  for (int i = 0; i < celle; ++i) {
    riga += kPezzi[i % std::size(kPezzi)];
    if (i % 7 == 6) riga += std::to_string(i / 7 % 10);
  }
  return riga;
}

const std::string kTrentasei = "abcdefghijklmnopqrstuvwxyz0123456789";

// --- Keys ---

// The cases of casi_tasti.h, and this test's own.
const CasoTasti kCasiTastiPropri[] = {
    {"InsertedSs3Left", "abc{sx-ss3}X", "abXc", 3},
    {"CtrlAHome", "abc{ctrl-a}X", "Xabc", 1},
    {"CtrlEEnd", "abc{ini}{ctrl-e}X", "abcX", 4},
    {"MarkTypedOnWide", "漢\u0308x{sx}{sx}{canc}", "x", 0},
    {"MarkAtTheStart", "\u0301ab{ini}{dx}X", "\u0301Xab", 2},
    {"ManyMarks", "xe" + ripeti("\u0301", 7) + "y",
     "xe" + ripeti("\u0301", 7) + "y", 3},
    {"PasteOfLines", "ab{incolla:c\nd\te\n}", "abc d e", 7},
    {"Useless", "ab{f5}{sx}{f5}c", "acb", 2},
    {"LongWide", ripeti("漢", 60) + "{bs}", ripeti("漢", 59), 59},
    {"LongLeft", ripeti("abc漢e\u0301", 30) + ripeti("{sx}", 77),
     ripeti("abc漢e\u0301", 30), 73},
};
const std::vector<CasoTasti> kCasiTasti = con_i_comuni(kCasiTastiPropri);

class EditorVtermTasti
    : public ::testing::TestWithParam<std::tuple<CasoTasti, Terminale, int>> {};

TEST_P(EditorVtermTasti, ScreenShowsTheModelsLine) {
  const auto& [caso, terminale, colonne] = GetParam();
  Banco banco(emulato(terminale), larga(colonne));
  EXPECT_EQ(banco.premi_script(caso.script), Esito::continua);
  EXPECT_EQ(banco.errori(), "");
  EXPECT_EQ(banco.modello().testo(), caso.testo);
  EXPECT_EQ(banco.modello().cella_del_cursore(), caso.cursore);
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorVtermTasti,
                         ::testing::Combine(::testing::ValuesIn(kCasiTasti),
                                            ::testing::ValuesIn(kTerminali),
                                            ::testing::Values(1, 2, 7, 15, 16,
                                                              80)),
                         [](const auto& i) {
                           return std::get<0>(i.param).nome +
                                  nome(std::get<1>(i.param)) +
                                  std::to_string(std::get<2>(i.param));
                         });

class EditorVtermStoria : public ::testing::TestWithParam<Terminale> {};

TEST_P(EditorVtermStoria, UpDownAndEnterThenTheNextLine) {
  Opzioni opzioni = larga(12);
  opzioni.storia = {"vecchia", "漢字 lunga lunga"};
  Banco banco(emulato(GetParam()), opzioni);
  EXPECT_EQ(banco.premi_script("nuova{su}{su}X{giu}{su}"), Esito::continua);
  EXPECT_EQ(banco.modello().testo(), "vecchiaX");
  EXPECT_EQ(banco.premi_script("{invio}"), Esito::invio);
  EXPECT_EQ(banco.modello().storia().back(), "vecchiaX");
  // The next line, its history with this one.
  banco.ricomincia();
  EXPECT_EQ(banco.premi_script("{su}{sx}{bs}{invio}"), Esito::invio);
  EXPECT_EQ(banco.modello().storia().back(), "vecchiX");
  banco.ricomincia();
  EXPECT_EQ(banco.premi_script("ab{cd}{cd}"), Esito::ultima_riga);
  banco.ricomincia();
  EXPECT_EQ(banco.premi_script("{cd}"), Esito::fine_input);
  EXPECT_EQ(banco.errori(), "");
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorVtermStoria,
                         ::testing::ValuesIn(kTerminali),
                         [](const auto& i) { return nome(i.param); });

// A paste into the middle of a long line writes about one row.
TEST(EditorVtermScrittura, PasteIntoTheMiddle) {
  for (const Terminale terminale : kTerminali) {
    for (const int colonne : {1, 7, 80}) {
      SCOPED_TRACE(nome(terminale) + std::to_string(colonne));
      Banco banco(emulato(terminale), larga(colonne));
      banco.premi_script("inizio fine{sx}{sx}{sx}{sx}");
      banco.premi(banco::incollato(ripeti("parola 漢 ", 3000)));
      banco.premi_script("{ini}{fin}");
      EXPECT_EQ(banco.errori(), "");
    }
  }
}

// --- Resizes ---

struct CasoRidimensiona {
  std::string nome;
  int da;
  std::vector<std::pair<int, int>> finestre;  // widths and heights
  std::string testo;
  int a_sinistra;  // Left keys after typing it
};
void PrintTo(const CasoRidimensiona& caso, std::ostream* os) {
  *os << caso.nome;
}
const CasoRidimensiona kCasiRidimensiona[] = {
    {"Da80a30Fine", 80, {{30, 24}}, kTrentasei, 0},
    {"Da80a30Mezzo", 80, {{30, 24}}, kTrentasei, 18},
    {"Da80a40a20", 80, {{40, 24}, {20, 24}}, kTrentasei, 0},
    {"Da80a15a80", 80, {{15, 24}, {80, 24}}, kTrentasei, 5},
    {"Da80a10a5a2a1a80",
     80,
     {{10, 24}, {5, 24}, {2, 24}, {1, 24}, {80, 24}},
     kTrentasei,
     0},
    {"Da80a2a80DieciDallaFine", 80, {{2, 24}, {80, 24}}, kTrentasei, 10},
    // The cursor exactly at the new width: after the line's end, and in
    // the middle of a longer one (the tab's 8 columns and 22 cells).
    {"EsattaAllaFine", 80, {{30, 24}}, kTrentasei.substr(0, 22), 0},
    {"EsattaInMezzo", 80, {{30, 24}}, kTrentasei, 14},
    {"EsattaLarghi", 80, {{30, 24}}, ripeti("漢", 11), 0},
    {"LarghiACavallo", 80, {{31, 24}, {17, 24}}, ripeti("漢字", 15), 3},
    {"Segni", 80, {{12, 24}, {80, 24}}, ripeti("caffe\u0301 ", 8), 4},
    {"MistaLunga", 80, {{33, 24}, {9, 24}, {120, 24}}, riga_mista(150), 40},
    {"Allarga", 20, {{80, 24}}, kTrentasei, 3},
    {"AllargaLunga", 20, {{200, 24}}, riga_mista(120), 60},
    {"Altezza", 80, {{80, 5}, {30, 5}, {80, 24}}, kTrentasei, 2},
    {"Bassa", 80, {{40, 2}, {40, 1}, {80, 24}}, kTrentasei, 0},
    // Wide characters wrapped at every width on the way when the answers
    // come only after the last (KeysBeforeTheAnswerOrNone): at 9 columns
    // a wide character that does not fit leaves a blank that is the
    // line's at 2.
    {"LarghiInRaffica",
     30,
     {{9, 24}, {2, 24}},
     "abcxyz07abcxyz07abcxyz07abcxああああああa",
     0},
};

class EditorVtermRidimensiona
    : public ::testing::TestWithParam<std::tuple<CasoRidimensiona, Terminale>> {
};

TEST_P(EditorVtermRidimensiona, OneDrawingAndTheRowsAboveKept) {
  const auto& [caso, terminale] = GetParam();
  Banco banco(emulato(terminale), larga(caso.da));
  banco.premi_script(caso.testo + ripeti("{sx}", caso.a_sinistra));
  for (const auto& [colonne, righe] : caso.finestre) {
    banco.ridimensiona(colonne, righe);
    ASSERT_EQ(banco.errori(), "");
  }
  banco.premi_script("X{sx}{bs}");  // the editor goes on from there
  EXPECT_EQ(banco.errori(), "");
}

// Keys before the answer, or no answer at all.
TEST_P(EditorVtermRidimensiona, KeysBeforeTheAnswerOrNone) {
  const auto& [caso, terminale] = GetParam();
  for (const bool risposta : {true, false}) {
    SCOPED_TRACE(risposta ? "risposta tardi" : "nessuna risposta");
    Banco banco(emulato(terminale), larga(caso.da));
    banco.premi_script(caso.testo + ripeti("{sx}", caso.a_sinistra));
    banco.trattieni_risposte(true);
    for (const auto& [colonne, righe] : caso.finestre)
      banco.ridimensiona(colonne, righe);
    banco.premi_script("Y漢{sx}");
    if (risposta)
      banco.rispondi();
    else
      banco.nessuna_risposta();
    banco.trattieni_risposte(false);
    banco.premi_script("Z");
    EXPECT_EQ(banco.errori(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorVtermRidimensiona,
    ::testing::Combine(::testing::ValuesIn(kCasiRidimensiona),
                       ::testing::ValuesIn(kTerminali)),
    [](const auto& i) {
      return std::get<0>(i.param).nome + nome(std::get<1>(i.param));
    });

// Every width from 1 to 200: a line typed there and edited at both ends
// and in the middle; then a line typed at 80 columns, the window made that
// wide and 80 again.
class EditorVtermLarghezze : public ::testing::TestWithParam<Terminale> {};

TEST_P(EditorVtermLarghezze, KeysAtEachWidth) {
  for (int colonne = 1; colonne <= 200; ++colonne) {
    SCOPED_TRACE(colonne);
    Banco banco(emulato(GetParam()), larga(colonne));
    banco.premi(banco::incollato(riga_mista(colonne + 9)));
    banco.premi_script("{ini}漢{dx}{dx}{canc}{fin}e\u0301{sx}{bs}");
    ASSERT_EQ(banco.errori(), "");
  }
}

TEST_P(EditorVtermLarghezze, From80ToEachWidthAndBack) {
  for (int colonne = 1; colonne <= 200; ++colonne) {
    SCOPED_TRACE(colonne);
    Banco banco(emulato(GetParam()), larga(80));
    banco.premi(banco::incollato(riga_mista(36)));
    banco.premi_script(ripeti("{sx}", 10));
    banco.ridimensiona(colonne);
    banco.ridimensiona(80);
    ASSERT_EQ(banco.errori(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorVtermLarghezze,
                         ::testing::ValuesIn(kTerminali),
                         [](const auto& i) { return nome(i.param); });

// --- The emulations themselves, against what the real ones do ---

struct CasoEmulato {
  std::string nome;
  Terminale terminale;
  int colonne;
  std::string byte;
  int poi_colonne;                 // then resized to, if not 0
  std::string dopo;                // then written
  std::vector<std::string> righe;  // the screen's, blank ones at the end
                                   // left out
  int riga, colonna;               // the cursor, on the screen
  std::string risposta;            // to ESC [ 6 n then
};
using casi::PrintTo;

// What tmux 3.3a and libvterm were seen to do.
const CasoEmulato kCasiEmulati[] = {
    {"RiflussoFineEsatta",
     Terminale::riflusso,
     30,
     "\r\nabcdefghijklmnopqrst",
     10,
     "",
     {"abcdefghij", "klmnopqrst"},
     1,
     10,
     "\x1b[2;11R"},
    {"RiflussoIndietroDaOltre",
     Terminale::riflusso,
     30,
     "\r\nabcdefghijklmnopqrst",
     10,
     "\x1b[DX",
     {"abcdefghij", "klmnopqrsX"},
     1,
     10,
     "\x1b[2;11R"},
    {"RiflussoAcapoDaOltre",
     Terminale::riflusso,
     30,
     "\r\nabcdefghijklmnopqrst",
     10,
     "X",
     {"abcdefghij", "klmnopqrst", "X"},
     2,
     1,
     "\x1b[3;2R"},
    {"RiflussoPiuStretto",
     Terminale::riflusso,
     10,
     "\r\nabcdefghijklmnopqrst",
     7,
     "",
     {"abcdefg", "hijklmn", "opqrst"},
     2,
     6,
     "\x1b[3;7R"},
    {"RiflussoRiunisce",
     Terminale::riflusso,
     10,
     "abcdefghijklmnopqrst",
     30,
     "",
     {"abcdefghijklmnopqrst"},
     0,
     20,
     "\x1b[1;21R"},
    {"RiflussoLargoACavallo",
     Terminale::riflusso,
     10,
     "abcd漢",
     5,
     "",
     {"漢"},
     0,
     2,
     "\x1b[1;3R"},
    {"VtermTaglia",
     Terminale::vterm,
     30,
     "\r\nabcdefghijklmnopqrst",
     10,
     "",
     {"", "abcdefghij"},
     1,
     9,
     "\x1b[2;10R"},
    {"VtermNonRiunisce",
     Terminale::vterm,
     10,
     "abcdefghijklmnopqrst",
     30,
     "",
     {"abcdefghij", "klmnopqrst"},
     1,
     10,
     "\x1b[2;11R"},
    {"VtermMarchi",
     Terminale::vterm,
     10,
     "e\u0301\u0301\u0301\u0301\u0301\u0301\u0301x",
     0,
     "",
     {"e\u0301\u0301\u0301\u0301\u0301x"},
     0,
     2,
     "\x1b[1;3R"},
};

class SchermoEmulatoCasi : public ::testing::TestWithParam<CasoEmulato> {};

TEST_P(SchermoEmulatoCasi, AsTheRealOne) {
  const CasoEmulato& caso = GetParam();
  auto schermo = emulato(caso.terminale, caso.colonne, 8);
  schermo->ricevi(caso.byte);
  if (caso.poi_colonne) schermo->ridimensiona(caso.poi_colonne, 8);
  schermo->ricevi(caso.dopo + "\x1b[6n");
  std::vector<std::string> righe;
  const auto tutte = schermo->righe();
  for (std::size_t r = schermo->prima_dello_schermo(); r < tutte.size(); ++r)
    righe.push_back(terminale::testo_della_riga(tutte[r]));
  while (!righe.empty() && righe.back().empty()) righe.pop_back();
  EXPECT_EQ(righe, caso.righe);
  EXPECT_EQ(schermo->cursore().riga - schermo->prima_dello_schermo(),
            caso.riga);
  EXPECT_EQ(schermo->cursore().colonna, caso.colonna);
  EXPECT_EQ(schermo->risposte(), caso.risposta);
  EXPECT_EQ(schermo->errore(), "");
}

INSTANTIATE_TEST_SUITE_P(Emulati, SchermoEmulatoCasi,
                         ::testing::ValuesIn(kCasiEmulati), casi::NomeCaso());

}  // namespace
