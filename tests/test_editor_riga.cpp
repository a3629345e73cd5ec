// The line editor without a terminal: keys fed in, what it writes applied
// to the screen model, and the screen checked by the model's own rule of
// the columns a character takes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor_riga.h"
#include "schermo_terminale.h"

namespace {

using terminale::celle_nel_modello, terminale::colonne_nel_modello;
using terminale::SchermoTerminale;
using T = TipoTasto;
using Esito = EditorRiga::Esito;

// The line with `inserito` at cell `cursore`.
std::string con(std::string testo, std::size_t cursore, const char* inserito) {
  const std::vector<std::string> celle = celle_nel_modello(testo);
  std::size_t byte = 0;
  for (std::size_t c = 0; c < cursore; ++c) byte += celle[c].size();
  return testo.insert(byte, inserito);
}

std::string ripeti(std::string_view testo, std::size_t volte) {
  std::string ripetuto;
  while (volte-- > 0) ripetuto += testo;
  return ripetuto;
}

// A long line of numbers between wide, combined and plain characters, so
// that no part of it looks like another.
std::string riga_lunga(int colonne) {
  std::string riga;
  for (int i = 0; colonne_nel_modello(riga) < colonne; ++i)
    riga += std::to_string(i) + (i % 3 ? i % 3 == 1 ? "e\u0301" : " " : "漢");
  return riga;
}

// Keys from a script: characters as typed, {name} for the others, and
// {incolla:text} for a paste.
std::vector<Tasto> tasti(std::string_view script) {
  static const std::map<std::string_view, T> nomi = {
      {"sx", T::sinistra},  {"dx", T::destra},     {"ini", T::inizio},
      {"fin", T::fine},     {"bs", T::indietro},   {"canc", T::cancella},
      {"cu", T::svuota},    {"su", T::precedente}, {"giu", T::seguente},
      {"cd", T::ctrl_d},    {"invio", T::invio},   {"altro", T::altro},
      {"niente", T::niente}};
  std::vector<Tasto> tasti;
  for (std::size_t i = 0, n; i < script.size(); i += n) {
    for (n = 1; i + n < script.size() && (script[i + n] & 0xC0) == 0x80;) ++n;
    Tasto tasto{T::carattere, std::string(script.substr(i, n))};
    if (script[i] == '{') {
      n = script.find('}', i) + 1 - i;
      const std::string_view nome = script.substr(i + 1, n - 2);
      tasto = nome.starts_with("incolla:")
                  ? Tasto{T::incolla, std::string(nome.substr(8))}
                  : Tasto{nomi.at(nome), ""};
    }
    tasti.push_back(std::move(tasto));
  }
  return tasti;
}

// The editor after a prompt's row and its tab, at a terminal `colonne`
// wide whose screen model gets all it writes; another model gets the
// prompt alone, to tell what the rows above must show.
class Terminale {
 public:
  explicit Terminale(int colonne, std::vector<std::string> voci = {})
      : storia(std::move(voci)),
        colonne_(colonne),
        editor_("\t", colonne, storia),
        schermo_(colonne),
        solo_prompt_(colonne) {
    schermo_.ricevi("prompt\r\n\t");
    solo_prompt_.ricevi("prompt\r\n");
    editor_.inizia(uscita);
    schermo_.ricevi(uscita);
  }

  // The keys of `script`, one at a time; the outcome of the last.
  Esito premi(std::string_view script) {
    Esito esito = Esito::continua;
    for (const Tasto& tasto : tasti(script)) {
      esito = editor_.tasto(tasto, uscita = "");
      schermo_.ricevi(uscita);
    }
    return esito;
  }

  void ridimensiona(int colonne) {
    colonne_ = colonne;
    schermo_.ridimensiona(colonne);
    solo_prompt_.ridimensiona(colonne);
    editor_.ridimensiona(colonne, uscita = "");
    schermo_.ricevi(uscita);
  }

  // The shell's rows written below, then the editor drawn again.
  void riprendi_dopo(std::string_view shell) {
    schermo_.ricevi(shell);
    solo_prompt_ = schermo_;  // all that is above now stays
    editor_.riprendi(uscita = "");
    schermo_.ricevi(uscita);
  }

  // Checks the screen: the rows above untouched, the prompt's row blank up
  // to the line's start, the line's row holding the cells from some first
  // one as far as they fit, the cursor on cell `cursore` of `testo`, and
  // nothing below. Returns the first cell shown.
  std::size_t controlla(std::string_view testo, std::size_t cursore) const {
    EXPECT_EQ(editor_.testo(), testo);
    const std::string schermata = "\n" + schermo_.testo();
    std::vector<std::string> righe = schermo_.righe();
    std::vector<std::string> attese = solo_prompt_.righe();
    attese.back() = "";  // the prompt's row: the tab alone
    if (riga_propria()) attese.emplace_back();
    const std::size_t riga = attese.size() - 1;
    EXPECT_EQ(righe.size(), riga + 1) << schermata;
    EXPECT_EQ(schermo_.riga(), static_cast<int>(riga)) << schermata;
    // The first cell shown is the one that puts the cursor where it is.
    const std::vector<std::string> celle = celle_nel_modello(testo);
    const int prima_del_cursore = schermo_.colonna() - inizio();
    std::size_t primo = cursore;
    int colonne = 0;
    while (colonne < prima_del_cursore && primo > 0)
      colonne += colonne_nel_modello(celle[--primo]);
    EXPECT_EQ(colonne, prima_del_cursore) << schermata;
    std::string& attesa = attese.back();
    attesa.assign(inizio(), ' ');
    for (std::size_t c = primo, colonna = inizio(); c < celle.size(); ++c) {
      colonna += colonne_nel_modello(celle[c]);
      if (colonna > static_cast<std::size_t>(colonne_)) break;
      attesa += celle[c];
    }
    attesa.erase(attesa.find_last_not_of(' ') + 1);
    righe.resize(attese.size());
    EXPECT_EQ(righe, attese) << schermata;
    // A line that fits, with the cursor's cell, is shown whole.
    if (colonne_nel_modello(testo) < colonne_ - inizio()) {
      EXPECT_EQ(primo, 0u) << schermata;
    }
    return primo;
  }

  // The tab goes to column 8, or the last; a line left less than half the
  // row goes on the next.
  int tab() const { return std::min(colonne_ - 1, 8); }
  bool riga_propria() const { return 2 * (colonne_ - tab()) < colonne_; }
  int inizio() const { return riga_propria() ? 0 : tab(); }
  const SchermoTerminale& schermo() const { return schermo_; }

  std::vector<std::string> storia;
  std::string uscita;  // what the last key wrote

 private:
  int colonne_;
  EditorRiga editor_;
  SchermoTerminale schermo_, solo_prompt_;
};

const int kLarghezze[] = {1, 2, 7, 15, 16, 80};

struct CasoTasti {
  std::string nome, script, testo;
  std::size_t cursore;  // in cells
};
void PrintTo(const CasoTasti& caso, std::ostream* os) { *os << caso.nome; }
const CasoTasti kCasiTasti[] = {
    {"WideLeftRightTyped", "日本語{sx}{dx}ZZ", "日本語ZZ", 5},
    {"Inserted", "abc{sx}{sx}X", "aXbc", 2},
    {"Home", "abc{ini}X", "Xabc", 1},
    {"HomeEnd", "abc{ini}{fin}X", "abcX", 4},
    {"Backspace", "abc{sx}{bs}", "ac", 1},
    {"BackspaceAtStart", "abc{ini}{bs}", "abc", 0},
    {"Delete", "abc{ini}{canc}", "bc", 0},
    {"DeleteAtEnd", "abc{canc}", "abc", 3},
    {"CtrlU", "abcd{sx}{sx}{cu}", "cd", 0},
    {"EmojiBackspace", "😀x{sx}{bs}", "x", 0},
    {"EmojiDelete", "😀😀{ini}{dx}{canc}", "😀", 1},
    {"MarkHomeEnd", "caffe\u0301 ok{ini}{fin}", "caffe\u0301 ok", 8},
    {"LeftSkipsMark", "caffe\u0301{sx}X", "caffXe\u0301", 5},
    {"BackspaceTakesMark", "caffe\u0301{bs}", "caffe", 5},
    {"DeleteTakesMark", "caffe\u0301{sx}{canc}", "caff", 4},
    {"RightOverWide", "漢字{ini}{dx}X", "漢X字", 2},
    {"Paste", "ab{sx}{incolla:XY 漢}", "aXY 漢b", 5},
    {"Useless", "ab{altro}{niente}{sx}{altro}c", "acb", 2},
    {"NoHistory", "ab{su}{giu}", "ab", 2},
    {"SixtyWideBackspace", ripeti("漢", 60) + "{bs}", ripeti("漢", 59), 59}};

class EditorRigaTasti
    : public ::testing::TestWithParam<std::tuple<CasoTasti, int>> {};

TEST_P(EditorRigaTasti, LineCursorAndScreenAgree) {
  const auto& [caso, colonne] = GetParam();
  Terminale terminale(colonne);
  EXPECT_EQ(terminale.premi(caso.script), Esito::continua);
  terminale.controlla(caso.testo, caso.cursore);
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorRigaTasti,
                         ::testing::Combine(::testing::ValuesIn(kCasiTasti),
                                            ::testing::ValuesIn(kLarghezze)),
                         [](const auto& i) {
                           return std::get<0>(i.param).nome +
                                  std::to_string(std::get<1>(i.param));
                         });

class EditorRigaLunga : public ::testing::TestWithParam<int> {};

TEST_P(EditorRigaLunga, CursorStaysOnTheScreenWithTextAround) {
  const int colonne = GetParam();
  Terminale terminale(colonne);
  const std::string riga = riga_lunga(300) + "fine";
  const std::vector<std::string> celle = celle_nel_modello(riga);
  const int stanza = colonne - terminale.inizio();
  const std::size_t limite = 4 * colonne + 64;  // about a row
  std::size_t cursore = 0;
  const auto premi = [&](const std::string& tasto, std::size_t dove,
                         const std::string& testo) {
    terminale.premi(tasto);
    EXPECT_LE(terminale.uscita.size(), limite) << tasto;
    return terminale.controlla(testo, cursore = dove);
  };
  std::string scritto;
  for (const auto& cella : celle) premi(cella, cursore + 1, scritto += cella);
  EXPECT_EQ(premi("{ini}", 0, riga), 0u);
  for (int i = 0; i < 100; ++i) premi("{dx}", cursore + 1, riga);
  const std::size_t primo = premi("{fin}", celle.size(), riga);
  if (stanza >= 8) {  // the end about the middle of the room
    const int colonna = terminale.schermo().colonna() - terminale.inizio();
    EXPECT_GE(colonna, stanza / 4);
    EXPECT_LE(colonna, 3 * stanza / 4);
    EXPECT_GT(primo, 0u);
  }
  for (int i = 0; i < 150; ++i) premi("{sx}", cursore - 1, riga);
  // Enter shows the line's end, the cursor after it, and goes down a row.
  EXPECT_EQ(terminale.premi("{invio}"), Esito::invio);
  EXPECT_EQ(terminale.storia, std::vector<std::string>{riga});
  EXPECT_EQ(terminale.uscita.back(), '\n');
  const SchermoTerminale& schermo = terminale.schermo();
  const std::string mostrata = schermo.righe().at(schermo.riga() - 1);
  const std::size_t coda = std::min(4, (stanza - 1) / 2);
  EXPECT_TRUE(mostrata.ends_with(riga.substr(riga.size() - coda)));
  EXPECT_EQ(schermo.colonna(),  // the model's line feed keeps the column
            std::max(terminale.inizio(), colonne_nel_modello(mostrata)));
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorRigaLunga,
                         ::testing::ValuesIn(kLarghezze));

TEST(EditorRigaScrittura, WritesOnlyWhatChanged) {
  Terminale terminale(80);
  const std::pair<const char*, const char*> tasti[] = {
      {"abc", "c"}, {"漢", "漢"}, {"{altro}", ""}, {"{niente}", ""}};
  for (const auto& [script, scritto] : tasti) {
    terminale.premi(script);
    EXPECT_EQ(terminale.uscita, scritto) << script;
  }
  terminale.premi("{sx}");
  EXPECT_LE(terminale.uscita.size(), 4u);
  EXPECT_EQ(terminale.uscita.find_first_of("abc"), std::string::npos);
  terminale.premi("{ini}X");
  EXPECT_EQ(terminale.uscita.substr(0, 7), "Xabc漢");
  EXPECT_LE(terminale.uscita.size(), 6u + 8u);
  terminale.controlla("Xabc漢", 1);
}

TEST(EditorRigaScrittura, PasteIntoTheMiddleWritesAboutOneRow) {
  for (const int colonne : kLarghezze) {
    for (const std::string pezzo : {"parola ", "漢"}) {
      SCOPED_TRACE(std::to_string(colonne) + " " + pezzo);
      std::string incollato;
      for (int i = 0; incollato.size() < 30000; ++i)
        incollato += pezzo + std::to_string(i);
      Terminale terminale(colonne);
      terminale.premi("inizio fine" + ripeti("{sx}", 4));
      terminale.premi("{incolla:" + incollato + "}");
      EXPECT_LT(terminale.uscita.size(), 4u * colonne + 64);
      const std::string prima = "inizio " + incollato, riga = prima + "fine";
      terminale.controlla(riga, celle_nel_modello(prima).size());
      terminale.premi("{ini}");
      terminale.controlla(riga, 0);
    }
  }
}

// A character with a paste of 2,000 combining marks after it: its cell
// shows a few of them, as terminals keep a few, so that a key that draws
// the cell again writes a few bytes, not kilobytes.
TEST(EditorRigaScrittura, ACellOfManyMarksDrawsOnlyAFew) {
  const std::string marchi = ripeti("\u0301", 2000);
  for (const int colonne : kLarghezze) {
    SCOPED_TRACE(colonne);
    Terminale terminale(colonne);
    for (const std::string& script : std::vector<std::string>{
             "a", "{incolla:" + marchi + "}", "b", "{ini}", "X", "{bs}",
             "{canc}", "Y", "{sx}", "Z", "{fin}", "{bs}"}) {
      terminale.premi(script);
      EXPECT_LT(terminale.uscita.size(), 64u) << script.substr(0, 20);
    }
  }
}

TEST(EditorRigaFinestra, ResizeLeavesOneCopyOfTheLine) {
  const std::string lunga = riga_lunga(200);
  // From a width to another, the line typed, then some Left keys.
  const std::tuple<int, int, std::string, std::size_t> casi[] = {
      {80, 20, "parola", 2},    {80, 20, lunga, 1},
      {80, 5, lunga, 0},        {20, 80, "漢字 e\u0301", 1},
      {7, 3, "abc", 1},         {16, 15, "ab漢", 0},
      {15, 16, "ab漢", 0},      {80, 1, lunga, 1},
      {2, 80, "abc", 0},        {80, 11, lunga, 3},
      {20, 9, "12345678901", 1}};
  for (const auto& [da, a, testo, a_sinistra] : casi) {
    SCOPED_TRACE(std::to_string(da) + " -> " + std::to_string(a) + ": " +
                 testo.substr(0, 20));
    Terminale terminale(da);
    terminale.premi(testo + ripeti("{sx}", a_sinistra));
    const std::size_t cursore = celle_nel_modello(testo).size() - a_sinistra;
    terminale.ridimensiona(a);
    terminale.controlla(testo, cursore);
    terminale.premi("X");  // the editor goes on from there
    terminale.controlla(con(testo, cursore, "X"), cursore + 1);
  }
}

TEST(EditorRigaFinestra, AfterAStopTheLineIsDrawnBelowTheShell) {
  for (const int colonne : kLarghezze) {
    SCOPED_TRACE(colonne);
    Terminale terminale(colonne);
    terminale.premi("ciao mondo 漢字{sx}{sx}");
    terminale.riprendi_dopo("\r\n$ fg\r\nricerca\r\n");
    terminale.controlla("ciao mondo 漢字", 11);
    terminale.premi("X");
    terminale.controlla("ciao mondo X漢字", 12);
  }
}

TEST(EditorRigaStoria, UpAndDownKeepTheLineTypedAndTheEdits) {
  Terminale terminale(7, {"vecchia", "altra"});
  const std::pair<const char*, const char*> passi[] = {
      {"nuova{su}", "altra"}, {"{su}", "vecchia"}, {"{su}", "vecchia"},
      {"{giu}", "altra"},     {"X", "altraX"},     {"{giu}", "nuova"},
      {"{giu}", "nuova"},     {"{su}", "altraX"}};
  for (const auto& [script, riga] : passi) {
    SCOPED_TRACE(script);
    terminale.premi(script);
    terminale.controlla(riga, celle_nel_modello(riga).size());
  }
  EXPECT_EQ(terminale.premi("{invio}"), Esito::invio);
  EXPECT_EQ(terminale.storia,
            (std::vector<std::string>{"vecchia", "altra", "altraX"}));
  // Neither an empty line nor the last one again joins the history.
  const std::vector<std::string> voci = {"prima", "ultima"};
  for (const char* script : {"{invio}", "{su}{invio}", "{su}{sx}{invio}"}) {
    Terminale altro(80, voci);
    EXPECT_EQ(altro.premi(script), Esito::invio) << script;
    EXPECT_EQ(altro.storia, voci) << script;
  }
}

TEST(EditorRigaInvio, CtrlDEndsTheInputOrTheLastLine) {
  const std::pair<const char*, Esito> casi[] = {
      {"{cd}", Esito::fine_input},
      {"ab{bs}{bs}{cd}", Esito::fine_input},
      {"ab{cd}", Esito::continua},
      {"ab{cd}{cd}", Esito::ultima_riga},
      {"ab{cd}{sx}{cd}", Esito::continua},
      {"ab{cd}{altro}{cd}", Esito::continua},
      {"ab{cd}{niente}{cd}", Esito::ultima_riga}};  // no key between
  for (const auto& [script, esito] : casi) {
    SCOPED_TRACE(script);
    Terminale terminale(80), a_invio(80);
    EXPECT_EQ(terminale.premi(script), esito);
    // The last line is ended as Enter ends it.
    a_invio.premi("ab{invio}");
    const bool riga = esito == Esito::ultima_riga;
    EXPECT_EQ(terminale.uscita, riga ? a_invio.uscita : "");
    EXPECT_EQ(terminale.storia,
              riga ? a_invio.storia : std::vector<std::string>{});
  }
}

TEST(EditorRigaLarghezza, ColumnsOfOneCharacter) {
  const std::pair<const char*, int> casi[] = {
      {"a", 1},    {"\xC3\xA9", 1}, {"日", 2},
      {"😀", 2},    {"ab", 1},       {"\xCC\x81", 0},
      {"\xFF", 1}, {"\xC2\x85", 1}, {"\xE6\x97", 1}};
  for (const auto& [carattere, colonne] : casi)
    EXPECT_EQ(larghezza_carattere(carattere), colonne) << carattere;
}

struct CasoSchermo {
  const char *nome, *byte, *testo;
  int colonne, riga, colonna, poi_colonne = 0;  // then resized, if not 0
};

TEST(SchermoTerminaleModello, WideCharactersMarksAndMargins) {
  const CasoSchermo casi[] = {
      {"wide at the last column wraps", "abcd漢", "abcd\n漢", 5, 1, 2},
      {"wide ending the row waits", "ab漢x", "ab漢\nx", 4, 1, 1},
      {"mark joins the letter", "e\xCC\x81x", "e\xCC\x81x", 9, 0, 2},
      {"mark after a move", "ab\x1b[D\xCC\x81",
       "a\xCC\x81"
       "b",
       9, 0, 1},
      {"half a wide overwritten", "漢\bx", " x", 9, 0, 2},
      {"margins off", "\x1b[?7labcd", "abd", 3, 0, 2},
      {"margins on again", "\x1b[?7labcd\x1b[?7hXY", "abX\nY", 3, 1, 1},
      {"bracketed paste mode", "abc\x1b[?2004hd", "abc\nd", 3, 1, 1},
      {"reflow to the cursor", "x\r\nabcdefgh", "x\nabcd\nefgh\n", 10, 3, 0,
       4}};
  for (const auto& caso : casi) {
    SchermoTerminale schermo(caso.colonne);
    schermo.ricevi(caso.byte);
    if (caso.poi_colonne) schermo.ridimensiona(caso.poi_colonne);
    EXPECT_EQ(schermo.testo(), caso.testo) << caso.nome;
    EXPECT_EQ(schermo.riga(), caso.riga) << caso.nome;
    EXPECT_EQ(schermo.colonna(), caso.colonna) << caso.nome;
  }
}

}  // namespace
