// The line editor without a terminal: keys fed in, what it writes applied
// to the screen model, and the screen checked by the model's own rule of
// the columns a character takes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "casi_tasti.h"
#include "editor_riga.h"
#include "larghezza.h"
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
      {"sx", T::sinistra},
      {"dx", T::destra},
      {"ini", T::inizio_riga},
      {"fin", T::fine_riga},
      {"bs", T::indietro},
      {"canc", T::cancella},
      {"cu", T::svuota},
      {"su", T::precedente},
      {"giu", T::seguente},
      {"cd", T::ctrl_d},
      {"invio", T::invio},
      {"altro", T::altro},
      {"niente", T::niente},
      {"pos", T::posizione},
      // readline's names: Meta is Alt.
      {"M-b", T::parola_indietro},
      {"M-f", T::parola_avanti},
      {"C-w", T::taglia_a_spazio},
      {"M-DEL", T::taglia_parola_indietro},
      {"M-d", T::taglia_parola},
      {"C-k", T::taglia_a_fine_riga},
      {"C-y", T::rimetti},
      {"M-y", T::rimetti_altro},
      {"C-t", T::scambia},
      {"C-_", T::annulla},
      {"C-x", T::prefisso_x},
      {"C-r", T::cerca_indietro},
      {"C-g", T::interrompi},
      {"C-l", T::ridisegna},
      {"esc", T::esc}};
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
        editor_("\t", colonne, storia, tagliati),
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
    editor_.ridimensiona(colonne, 0, uscita = "");
    schermo_.ricevi(uscita);
    rispondi();
  }

  // The same at a terminal that cuts its rows (xterm), which the editor is
  // told the screen of; `risponde`: the terminal answers at once, or not
  // before the next resize.
  void taglia(int colonne, bool risponde = true) {
    colonne_ = colonne;
    schermo_.taglia(colonne);
    solo_prompt_.taglia(colonne);
    editor_.ridimensiona(colonne, 24, uscita = "");
    schermo_.ricevi(uscita);
    if (risponde) rispondi();
  }
  void supponi(Ridisposizione supposta) {
    editor_.imposta_altezza(24);
    editor_.supponi(supposta);
  }
  Ridisposizione ridisposizione() const { return editor_.ridisposizione(); }

  // The terminal's answers handed to the editor, as its driver does.
  void rispondi() {
    const std::string risposte = schermo_.risposte();
    std::string_view resto = risposte;
    while (!resto.empty()) {
      Tasto tasto;
      const std::size_t lunghezza = decodifica_tasto(resto, true, tasto);
      editor_.tasto(tasto, uscita = "");
      schermo_.ricevi(uscita);
      resto.remove_prefix(lunghezza);
    }
  }

  // Ctrl-L as the driver takes it: the screen cleared, what was written
  // drawn again, then the line.
  Esito pulisci_e_ridisegna() {
    const Esito esito = premi("{C-l}");
    EXPECT_EQ(uscita, "");
    schermo_.ricevi("\x1b[H\x1b[2Jprompt\r\n\t");
    editor_.ridisegna(uscita = "");
    schermo_.ricevi(uscita);
    return esito;
  }

  // In a search: the prompt's row shows `etichetta` in place of the tab,
  // then the line found with the cursor on cell `cursore` (on a row of its
  // own when the prompt leaves less than half the row).
  void controlla_ricerca(std::string_view etichetta, std::string_view testo,
                         std::size_t cursore) const {
    EXPECT_EQ(editor_.testo(), testo);
    const std::string schermata = "\n" + schermo_.testo();
    const std::vector<std::string> righe = schermo_.righe();
    const int prima = colonne_nel_modello(etichetta);
    const bool propria = 2 * (colonne_ - prima) < colonne_;
    const std::vector<std::string> celle = celle_nel_modello(testo);
    int colonna = propria ? 0 : prima;
    for (std::size_t c = 0; c < cursore; ++c)
      colonna += colonne_nel_modello(celle[c]);
    std::vector<std::string> attese = {std::string(etichetta)};
    if (propria)
      attese.emplace_back(testo);
    else
      attese.back() += testo;
    for (std::string& riga : attese) riga.erase(riga.find_last_not_of(' ') + 1);
    ASSERT_GE(righe.size(), attese.size()) << schermata;
    EXPECT_EQ(
        std::vector<std::string>(righe.end() - attese.size(), righe.end()),
        attese)
        << schermata;
    EXPECT_EQ(schermo_.riga(), static_cast<int>(righe.size()) - 1) << schermata;
    EXPECT_EQ(schermo_.colonna(), colonna) << schermata;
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
  // one as far as they fit, a `<` before them when that is not the line's
  // first and a `>` in the last column when the line's end does not show
  // (in a room of 4 columns or more), the cursor on cell `cursore` of
  // `testo`, off the marks, and nothing below. No column is left empty that
  // the cell before the first could fill. Returns the first cell shown.
  std::size_t controlla(std::string_view testo, std::size_t cursore) const {
    EXPECT_EQ(editor_.testo(), testo);
    const std::string schermata = "\n" + schermo_.testo();
    std::vector<std::string> righe = schermo_.righe();
    std::vector<std::string> attese = solo_prompt_.righe();
    attese.back() = "";  // the prompt's row: the tab alone
    if (riga_schermo_propria()) attese.emplace_back();
    const std::size_t riga = attese.size() - 1;
    EXPECT_EQ(righe.size(), riga + 1) << schermata;
    EXPECT_EQ(schermo_.riga(), static_cast<int>(riga)) << schermata;
    const std::vector<std::string> celle = celle_nel_modello(testo);
    const int stanza = colonne_ - inizio();
    const bool segni = stanza >= 4;
    // The first cell shown is the one that puts the cursor where it is,
    // after the `<` if it is not the line's first.
    const auto primo_a = [&](int colonne_prima, std::size_t& primo) {
      primo = cursore;
      int colonne = 0;
      while (colonne < colonne_prima && primo > 0)
        colonne += colonne_nel_modello(celle[--primo]);
      return colonne == colonne_prima;
    };
    const int prima_del_cursore = schermo_.colonna() - inizio();
    std::size_t primo = 0;
    bool segno_prima = false;
    if (!primo_a(prima_del_cursore, primo) || (segni && primo > 0)) {
      segno_prima = true;
      EXPECT_TRUE(segni && primo_a(prima_del_cursore - 1, primo) && primo > 0)
          << schermata;
    }
    // The line's end shows, with a free cell after it, from cell `da`.
    const auto fine_mostrata = [&](std::size_t da) {
      int colonne = segni && da > 0 ? 1 : 0;
      for (std::size_t c = da; c < celle.size(); ++c)
        colonne += colonne_nel_modello(celle[c]);
      return colonne < stanza;
    };
    const bool segno_dopo = segni && !fine_mostrata(primo);
    const int ultima = stanza - (segno_dopo ? 1 : 0);
    std::string& attesa = attese.back();
    attesa.assign(inizio(), ' ');
    if (segno_prima) attesa += '<';
    int colonna = segno_prima ? 1 : 0;
    for (std::size_t c = primo; c < celle.size(); ++c) {
      const int w = colonne_nel_modello(celle[c]);
      if (colonna + w > ultima) break;
      attesa += celle[c];
      colonna += w;
    }
    if (segno_dopo) attesa += std::string(ultima - colonna, ' ') + '>';
    attesa.erase(attesa.find_last_not_of(' ') + 1);
    righe.resize(attese.size());
    EXPECT_EQ(righe, attese) << schermata;
    // The cursor is off the `>`; the room is filled.
    EXPECT_LT(prima_del_cursore, std::max(1, ultima)) << schermata;
    if (!segno_dopo && primo > 0) {
      EXPECT_FALSE(fine_mostrata(primo - 1)) << schermata;
    }
    return primo;
  }

  // The tab goes to column 8, or the last; a line left less than half the
  // row goes on the next.
  int tab() const { return std::min(colonne_ - 1, 8); }
  bool riga_schermo_propria() const {
    return 2 * (colonne_ - tab()) < colonne_;
  }
  int inizio() const { return riga_schermo_propria() ? 0 : tab(); }
  const SchermoTerminale& schermo() const { return schermo_; }

  std::vector<std::string> storia;
  Tagliati tagliati;
  std::string uscita;  // what the last key wrote

 private:
  int colonne_;
  EditorRiga editor_;
  SchermoTerminale schermo_, solo_prompt_;
};

const int kLarghezze[] = {1, 2, 7, 15, 16, 80};

// The cases of casi_tasti.h, and this test's own.
const CasoTasti kCasiTastiPropri[] = {
    {"Useless", "ab{altro}{niente}{sx}{altro}c", "acb", 2},
    {"SixtyWideBackspace", ripeti("漢", 60) + "{bs}", ripeti("漢", 59), 59},
    // readline's keys, from "uno due tre" with the cursor after "due".
    {"UnixWordRubout", "uno due tre{sx}{sx}{sx}{sx}{C-w}@", "uno @ tre", 5},
    {"BackwardKillWord", "uno due tre{sx}{sx}{sx}{sx}{M-DEL}@", "uno @ tre", 5},
    {"KillWord", "uno due tre{sx}{sx}{sx}{sx}{M-d}@", "uno due@", 8},
    {"KillLine", "uno due tre{sx}{sx}{sx}{sx}{C-k}@", "uno due@", 8},
    {"KillLineYank", "uno due tre{sx}{sx}{sx}{sx}{C-k}{C-y}@", "uno due tre@",
     12},
    {"BackwardWord", "uno due tre{sx}{sx}{sx}{sx}{M-b}@", "uno @due tre", 5},
    {"ForwardWord", "uno due tre{sx}{sx}{sx}{sx}{M-f}@", "uno due tre@", 12},
    {"Transpose", "uno due tre{sx}{sx}{sx}{sx}{C-t}@", "uno du e@tre", 9},
    {"Undo", "uno due tre{sx}{sx}{sx}{sx}{bs}{C-_}@", "uno due@ tre", 8},
    {"UndoCtrlXCtrlU", "uno due tre{sx}{sx}{sx}{sx}{bs}{C-x}{cu}@",
     "uno due@ tre", 8},
    {"CtrlXDropsAnotherKey", "uno{C-x}a@", "uno@", 4},
    // Words: letters and digits of any script; the rest parts them.
    {"WordsWithAccents", "perché così{M-b}{M-b}X", "Xperché così", 1},
    {"WordWithAMark", "cafe\u0301 bar{ini}{M-f}X", "cafe\u0301X bar", 5},
    {"WideWordKilled", "a 漢字 abc{M-b}{M-DEL}", "a abc", 2},
    {"PunctuationPartsWords", "foo.bar-baz9{M-DEL}", "foo.bar-", 8},
    {"RuboutTakesPunctuation", "x foo.bar-baz{C-w}", "x ", 2},
    {"ForwardWordSkipsPunctuation", "a, b{ini}{M-f}{M-f}X", "a, bX", 5},
    {"KillWordAtEnd", "abc{M-d}", "abc", 3},
    // Transposition: at the end the two before the cursor, at the start
    // nothing; a character goes with its marks.
    {"TransposeAtEnd", "abc{C-t}", "acb", 3},
    {"TransposeAtStart", "abc{ini}{C-t}", "abc", 0},
    {"TransposeOneCharacter", "a{C-t}", "a", 1},
    {"TransposeWideAndMarked", "漢e\u0301{C-t}", "e\u0301漢", 2},
    {"TransposeInTheMiddle", "ab漢d{sx}{sx}{C-t}", "a漢bd", 3},
    // The kill ring: kills one after another make one text.
    {"RuboutsJoin", "uno due tre{C-w}{C-w}{C-y}", "uno due tre", 11},
    {"KillWordsJoin", "uno due tre{ini}{M-d}{M-d}{C-y}{C-y}",
     "uno dueuno due tre", 14},
    {"CtrlUIsAKill", "abc{cu}{C-y}{C-y}", "abcabc", 6},
    {"YankPopOlder", "uno due tre{C-w}{sx}{C-w}{fin}{C-y}{M-y}", "uno  tre", 8},
    {"YankPopCycles", "uno due tre{C-w}{sx}{C-w}{fin}{C-y}{M-y}{M-y}",
     "uno  due", 8},
    {"YankPopOnlyAfterYank", "uno due tre{C-w}{sx}{C-w}{M-y}", "uno  ", 4},
    {"YankPopNotAfterTyping", "ab{C-w}x{C-y}y{M-y}", "xaby", 4},
    {"YankNothing", "ab{C-y}", "ab", 2},
    {"UndoYankPop", "uno due tre{C-w}{sx}{C-w}{fin}{C-y}{M-y}{C-_}", "uno  due",
     8},
    {"GToOutsideASearchDoesNothing", "ab{C-g}{esc}c", "abc", 3}};
const std::vector<CasoTasti> kCasiTasti = con_i_comuni(kCasiTastiPropri);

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
  const auto colonna = [&] {
    return terminale.schermo().colonna() - terminale.inizio();
  };
  std::size_t primo = premi("{ini}", 0, riga);
  EXPECT_EQ(primo, 0u);
  for (int i = 0; i < 100; ++i) {
    const std::size_t prima = primo;
    primo = premi("{dx}", cursore + 1, riga);
    if (primo != prima && stanza >= 8) {  // scrolled: the cursor mid-room
      EXPECT_GE(colonna(), stanza / 4);
      EXPECT_LE(colonna(), 3 * stanza / 4);
    }
  }
  primo = premi("{fin}", celle.size(), riga);
  if (stanza >= 8) {  // the end in the last column, the room filled
    EXPECT_EQ(colonna(), stanza - 1);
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

TEST(EditorRigaTagli, TheRingKeepsTheLastTen) {
  Terminale terminale(80);
  // Eleven kills, a move between each: eleven texts, the oldest dropped.
  // Appended, not "k" + std::to_string(i): gcc 12 sees a false overlap in
  // that (-Wrestrict).
  const auto tagliato = [](int i) {
    std::string testo = "k";
    testo += std::to_string(i);
    return testo;
  };
  for (int i = 0; i < 11; ++i) terminale.premi(tagliato(i) + "{C-w}{sx}");
  terminale.premi("{C-y}");
  terminale.controlla("k10", 3);
  for (int i = 9; i >= 1; --i) {
    terminale.premi("{M-y}");
    terminale.controlla(tagliato(i), 2);
  }
  terminale.premi("{M-y}");  // k0 is gone: round to the newest
  terminale.controlla("k10", 3);
}

TEST(EditorRigaAnnulla, BackToTheLineAsItWasGiven) {
  const struct {
    std::vector<std::string> storia;
    std::string script, riga;
  } casi[] = {
      {{}, "ab{bs}cd{ini}{C-k}x{C-t}{M-b}漢{C-w}" + ripeti("a", 45), ""},
      {{"vecchia"}, "{su}{bs}{bs}X{ini}{M-d}{C-y}{C-y}", "vecchia"},
      {{"vecchia"}, "{su}X{su}{giu}{C-r}vec{esc}Y", "vecchia"}};
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.script);
    Terminale terminale(16, caso.storia);
    terminale.premi(caso.script);
    for (int i = 0; i < 40; ++i) terminale.premi("{C-_}");
    terminale.controlla(caso.riga, celle_nel_modello(caso.riga).size());
  }
}

TEST(EditorRigaAnnulla, TwentyCharactersTypedAreOneEdit) {
  Terminale terminale(80);
  terminale.premi(ripeti("a", 45));
  for (const std::size_t resta : {40, 20, 0}) {
    terminale.premi("{C-_}");
    terminale.controlla(ripeti("a", resta), resta);
  }
}

TEST(EditorRigaAnnulla, EachEditInTurn) {
  Terminale terminale(80);
  terminale.premi("uno due{C-w}tre{sx}{C-t}");
  const std::pair<const char*, std::size_t> passi[] = {
      {"uno tre", 7}, {"uno ", 4}, {"uno due", 7}, {"", 0}};
  for (const auto& [riga, cursore] : passi) {
    terminale.premi("{C-_}");
    terminale.controlla(riga, cursore);
  }
}

class EditorRigaRicerca : public ::testing::TestWithParam<int> {};

TEST_P(EditorRigaRicerca, ReverseIncrementalSearch) {
  const std::string kCerca = "(reverse-i-search)`", kFallita =
                                                        "(failed "
                                                        "reverse-i-search)`";
  const std::vector<std::string> storia = {"gatto nero", "cane",
                                           "gatto bianco"};
  struct Passo {
    std::string script, etichetta, riga;  // etichetta empty: search over
    std::size_t cursore;
    Esito esito = Esito::continua;
  };
  const struct {
    std::string nome;
    std::vector<Passo> passi;
    std::vector<std::string> altra_storia = {};
  } casi[] = {{"FindAgainFail",
               {{"ab{C-r}", kCerca + "': ", "ab", 2},
                {"o", kCerca + "o': ", "gatto bianco", 11},
                {"{C-r}", kCerca + "o': ", "gatto bianco", 4},
                {"{C-r}", kCerca + "o': ", "gatto nero", 9},
                {"{bs}", kCerca + "': ", "gatto nero", 9},
                {"ne", kCerca + "ne': ", "gatto nero", 6},
                {"{C-r}", kFallita + "ne': ", "gatto nero", 6},
                {"x", kFallita + "nex': ", "gatto nero", 6},
                {"{bs}", kCerca + "ne': ", "gatto nero", 6},
                {"{invio}", "", "gatto nero", 10, Esito::invio}}},
              {"ThisLineFirst",
               {{"gatto{C-r}gat", kCerca + "gat': ", "gatto", 0},
                {"{C-r}", kCerca + "gat': ", "gatto bianco", 0},
                {"{C-r}", kCerca + "gat': ", "gatto nero", 0}}},
              {"CopiesPassedOver",
               {{"{C-r}gat", kCerca + "gat': ", "gatto bianco", 0},
                {"{C-r}", kCerca + "gat': ", "gatto nero", 0}},
               {"gatto nero", "gatto bianco", "cane", "gatto bianco"}},
              {"EscKeepsTheLine",
               {{"ab{C-r}can", kCerca + "can': ", "cane", 0},
                {"{esc}", "", "cane", 0},
                {"X", "", "Xcane", 1}}},
              {"AnEditingKeyActs",
               {{"{C-r}can", kCerca + "can': ", "cane", 0},
                {"{fin}", "", "cane", 4},
                {"X", "", "caneX", 5}}},
              {"GiveBackTheLine",
               {{"ab{sx}{C-r}bia", kCerca + "bia': ", "gatto bianco", 6},
                {"{C-g}", "", "ab", 1},
                {"X", "", "aXb", 2}}},
              {"FailedFromTheStart",
               {{"{C-r}z", kFallita + "z': ", "", 0},
                {"{bs}{bs}", kCerca + "': ", "", 0},
                {"{altro}{niente}{pos}", kCerca + "': ", "", 0}}},
              {"CtrlLEndsIt",
               {{"{C-r}cane", kCerca + "cane': ", "cane", 0},
                {"{C-l}", "", "cane", 0, Esito::pulisci_schermo}}}};
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Terminale terminale(GetParam(),
                        caso.altra_storia.empty() ? storia : caso.altra_storia);
    for (const Passo& passo : caso.passi) {
      SCOPED_TRACE(passo.script);
      EXPECT_EQ(terminale.premi(passo.script), passo.esito);
      if (passo.esito == Esito::pulisci_schermo) {
        EXPECT_EQ(terminale.uscita, "");
        continue;
      }
      if (passo.esito == Esito::invio) {
        EXPECT_EQ(terminale.storia.back(), passo.riga);
      } else if (passo.etichetta.empty()) {
        terminale.controlla(passo.riga, passo.cursore);
      } else {
        terminale.controlla_ricerca(passo.etichetta, passo.riga, passo.cursore);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorRigaRicerca, ::testing::Values(80, 40));

TEST(EditorRigaVista, WideningFillsTheRoomAndMarksShowHiddenText) {
  std::string riga;
  for (int i = 0; riga.size() < 150; ++i) riga += std::to_string(i % 10);
  Terminale terminale(80);
  terminale.premi(riga);
  // The end in the last column: `<`, then as much of the line as fits.
  EXPECT_EQ(terminale.controlla(riga, 150), 150u - (72 - 2));
  terminale.ridimensiona(120);
  EXPECT_EQ(terminale.controlla(riga, 150), 150u - (112 - 2));
  // A deletion: what was hidden before comes in.
  terminale.premi(ripeti("{bs}", 30));
  EXPECT_EQ(terminale.controlla(riga.substr(0, 120), 120), 120u - 110);
  terminale.premi(ripeti("{bs}", 10));
  EXPECT_EQ(terminale.controlla(riga.substr(0, 110), 110), 0u);
  // Text hidden on both sides: both marks; the cursor never on them.
  terminale.ridimensiona(40);
  terminale.premi("{ini}");
  const std::string inizio = terminale.schermo().righe().back();
  EXPECT_EQ(inizio.back(), '>');
  EXPECT_EQ(inizio.find('<'), std::string::npos);
  for (int i = 0; i < 50; ++i) terminale.premi("{dx}");
  terminale.controlla(riga.substr(0, 110), 50);
  const std::string mezzo = terminale.schermo().righe().back();
  EXPECT_EQ(mezzo.substr(8, 1), "<");
  EXPECT_EQ(mezzo.back(), '>');
}

TEST(EditorRigaSchermo, CtrlLDrawsTheLineAgain) {
  for (const int colonne : kLarghezze) {
    SCOPED_TRACE(colonne);
    Terminale terminale(colonne);
    terminale.premi("ciao mondo 漢字{sx}{sx}");
    EXPECT_EQ(terminale.pulisci_e_ridisegna(), Esito::pulisci_schermo);
    terminale.controlla("ciao mondo 漢字", 11);
    terminale.premi("X");
    terminale.controlla("ciao mondo X漢字", 12);
  }
}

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

// At a terminal that cuts its rows, which the editor tells from where the
// cursor went, or supposes where nothing tells: the line stays on its row
// under the prompt's, whatever the widths in between.
TEST(EditorRigaFinestra, ATerminalThatCutsItsRowsKeepsThemWhereTheyAre) {
  struct Caso {
    std::vector<int> larghezze;
    std::string testo;
    std::size_t a_sinistra;
    Ridisposizione supposta;
  };
  const Caso casi[] = {
      {{80, 30}, ripeti("a", 60), 0, Ridisposizione::ridispone},
      {{80, 30, 80}, ripeti("a", 60), 0, Ridisposizione::ridispone},
      // 79 is the last column at 40 whether the terminal cut the row or
      // wrapped it again: what the terminal says of itself decides, or
      // what an earlier resize showed.
      {{80, 40, 20}, riga_lunga(150), 0, Ridisposizione::taglia},
      {{80, 30, 80, 40}, riga_lunga(150), 0, Ridisposizione::ridispone},
      {{80, 15, 80}, "stringa", 0, Ridisposizione::taglia},
      {{80, 10, 5, 2, 1, 80}, ripeti("b", 60), 0, Ridisposizione::ridispone},
      {{80, 2, 80}, riga_lunga(36), 10, Ridisposizione::ridispone},
      {{40, 20}, ripeti("a", 12), 0, Ridisposizione::taglia},
      {{80, 25},
       "漢字 e\u0301" + ripeti("x", 50),
       3,
       Ridisposizione::ridispone},
      {{16, 15, 16}, "ab漢", 0, Ridisposizione::taglia}};
  for (const Caso& caso : casi) {
    std::string nome;
    for (int l : caso.larghezze) nome += std::to_string(l) + " ";
    SCOPED_TRACE(nome + caso.testo.substr(0, 20));
    Terminale terminale(caso.larghezze[0]);
    terminale.supponi(caso.supposta);
    terminale.premi(caso.testo + ripeti("{sx}", caso.a_sinistra));
    const std::size_t cursore =
        celle_nel_modello(caso.testo).size() - caso.a_sinistra;
    for (std::size_t i = 1; i < caso.larghezze.size(); ++i) {
      terminale.taglia(caso.larghezze[i]);
      terminale.controlla(caso.testo, cursore);
    }
    terminale.premi("X");
    terminale.controlla(con(caso.testo, cursore, "X"), cursore + 1);
  }
}

// Where a cut terminal answers only after a second resize, the answer to
// the last question counts, and what it shows is still told right.
TEST(EditorRigaFinestra, OnlyTheLastAnswerCounts) {
  Terminale terminale(80);
  terminale.supponi(Ridisposizione::ridispone);
  terminale.premi(ripeti("c", 70));
  terminale.taglia(50, false);
  terminale.taglia(31, false);
  terminale.taglia(33);
  terminale.controlla(ripeti("c", 70), 70);
  EXPECT_EQ(terminale.ridisposizione(), Ridisposizione::taglia);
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
      {"ab{cd}{niente}{cd}", Esito::ultima_riga},  // no key between
      {"ab{cd}{pos}{cd}", Esito::ultima_riga}};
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

}  // namespace
