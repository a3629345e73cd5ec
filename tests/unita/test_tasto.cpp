// The one decoder of a terminal's key bytes: how long a key is, what it
// is, and the cleaning of pasted or line-mode text built on it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "casi.h"
#include "tasto.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using T = TipoTasto;

// One buffer of bytes and the key expected at its start. Bytes after the key may be present and
// must not be counted: "\x1b[Ax" has length 3, and the x stays for the next decoding.
struct CasoTasto {
  std::string nome;
  std::string byte;
  // A lone ESC gives 0 here, since the rest of a sequence may still arrive, and 1 in completo,
  // where it can only be the Esc key.
  std::size_t lunghezza;  // with more bytes possibly to come (0: wait)
  // Equals lunghezza wherever that is not 0. For a sequence cut short it tells how much is given
  // up at once: "\xe2\x82" yields 1, the lead byte alone, and an unfinished "\x1b]0;tit" yields 2,
  // just ESC and the bracket.
  std::size_t completo;   // when nothing more comes
  TipoTasto tipo;         // what the key is, once it has a length
  // Filled for characters and pastes. The rows that leave it out still have it compared, so a key
  // that is not text must come back with an empty testo.
  std::string testo = {};
};

// The rows are plain data, so a new key needs just a new row in the table below.
class DecodificaTasto : public ::testing::TestWithParam<CasoTasto> {};

// Each row is decoded twice from the same bytes, first as if more could follow and then as if the
// input had ended. Both calls share one Tasto, and the checks on tipo and testo see it after the
// second, so a decoder that added to testo instead of replacing it would give "ee" for the letter
// e.
TEST_P(DecodificaTasto, TakesOneWholeKeyAndTellsWhatItIs) {
  const CasoTasto& caso = GetParam();
  Tasto tasto;
  EXPECT_EQ(decodifica_tasto(caso.byte, false, tasto), caso.lunghezza);
  EXPECT_EQ(decodifica_tasto(caso.byte, true, tasto), caso.completo);
  // Only a paste without its end marker has 0 even when nothing more comes: it is never taken in
  // part. The type in that row is therefore not compared.
  if (caso.completo == 0) return;  // nothing decoded yet
  EXPECT_EQ(tasto.tipo, caso.tipo);
  EXPECT_EQ(tasto.testo, caso.testo);
}

// The table's rows have no place for a row and a column, so the numbers are checked here. They
// differ in value and in digit count, which shows up a swap of the two or a parser that stops at
// two digits.
TEST(DecodificaPosizione, RowAndColumnAsReported) {
  Tasto tasto;
  // The 8 bytes are ESC, the bracket, three digits, the semicolon, one digit and R. A wrong length
  // ends the test here, before the fields are read.
  ASSERT_EQ(decodifica_tasto("\x1b[137;1R", true, tasto), 8u);
  EXPECT_EQ(tasto.tipo, T::posizione);
  EXPECT_EQ(tasto.riga_schermo, 137);
  EXPECT_EQ(tasto.colonna, 1);
}

// Some literals are split in two because a hex escape takes in every hex digit after it: "\x1b"
// followed directly by b would be read as one longer escape. Lengths count bytes, not characters.
// In the Paste row the start marker is 6, the content 12 and the end marker 6, so 24, with the x
// left over; its CR LF and its tab each become one space, and the final LF goes.
INSTANTIATE_TEST_SUITE_P(
    Tasto, DecodificaTasto,
    ::testing::Values(
        // A letter acts at once, whatever follows it.
        CasoTasto{"Letter", "e", 1, 1, T::carattere, "e"},
        CasoTasto{"LetterThenMore", "ex\x1b", 1, 1, T::carattere, "e"},
        CasoTasto{"LoneEscWaits", "\x1b", 0, 1, T::esc},
        CasoTasto{"CsiArrowThenLetter", "\x1b[Ax", 3, 3, T::precedente},
        CasoTasto{"CtrlRightIsWordRight", "\x1b[1;5C", 6, 6, T::parola_avanti},
        CasoTasto{"CtrlLeftIsWordLeft", "\x1b[1;5D", 6, 6, T::parola_indietro},
        CasoTasto{"AltRightIsWordRight", "\x1b[1;3C", 6, 6, T::parola_avanti},
        CasoTasto{"AltLeftIsWordLeft", "\x1b[1;3D", 6, 6, T::parola_indietro},
        CasoTasto{"ShiftRightIsRight", "\x1b[1;2C", 6, 6, T::destra},
        CasoTasto{"CtrlUpIsUp", "\x1b[1;5A", 6, 6, T::precedente},
        CasoTasto{"RxvtCtrlRight", "\x1bOc", 3, 3, T::parola_avanti},
        CasoTasto{"RxvtCtrlLeft", "\x1bOd", 3, 3, T::parola_indietro},
        CasoTasto{"RxvtAltRight", "\x1b\x1b[C", 4, 4, T::parola_avanti},
        CasoTasto{"RxvtAltLeft", "\x1b\x1b[D", 4, 4, T::parola_indietro},
        CasoTasto{"AltB",
                  "\x1b"
                  "b",
                  2, 2, T::parola_indietro},
        CasoTasto{"AltF",
                  "\x1b"
                  "f",
                  2, 2, T::parola_avanti},
        CasoTasto{"AltShiftF",
                  "\x1b"
                  "F",
                  2, 2, T::parola_avanti},
        CasoTasto{"AltD",
                  "\x1b"
                  "d",
                  2, 2, T::taglia_parola},
        CasoTasto{"AltY", "\x1by", 2, 2, T::rimetti_altro},
        CasoTasto{"AltBackspace", "\x1b\x7f", 2, 2, T::taglia_parola_indietro},
        CasoTasto{"AltCtrlH", "\x1b\x08", 2, 2, T::taglia_parola_indietro},
        CasoTasto{"CsiTilde", "\x1b[15~z", 5, 5, T::altro},
        CasoTasto{"CursorPosition", "\x1b[24;80Rx", 8, 8, T::posizione},
        CasoTasto{"CursorPositionCutShortWaits", "\x1b[24;8", 0, 6, T::altro},
        CasoTasto{"OneNumberAndRIsNoPosition", "\x1b[2R", 4, 4, T::altro},
        CasoTasto{"EmptyRowIsNoPosition", "\x1b[;5R", 5, 5, T::altro},
        CasoTasto{"DeleteKey", "\x1b[3~", 4, 4, T::cancella},
        CasoTasto{"HomeVt", "\x1b[1~", 4, 4, T::inizio_riga},
        CasoTasto{"EndRxvt", "\x1b[8~", 4, 4, T::fine_riga},
        CasoTasto{"HomeSs3", "\x1bOH", 3, 3, T::inizio_riga},
        CasoTasto{"CsiCutShortWaits", "\x1b[15", 0, 4, T::altro},
        CasoTasto{"CsiEndedByAControlByte", "\x1b[1\r", 3, 3, T::altro},
        CasoTasto{"Ss3", "\x1bOR", 3, 3, T::altro},
        CasoTasto{"Ss3WithParameter", "\x1bO2S", 4, 4, T::altro},
        CasoTasto{"LinuxConsoleF1", "\x1b[[A", 4, 4, T::altro},
        CasoTasto{"LinuxConsoleCutShortWaits", "\x1b[[", 0, 3, T::altro},
        CasoTasto{"AltLetter", "\x1bs", 2, 2, T::altro},
        CasoTasto{"AltAccentedLetter", "\x1b\xc3\xa8", 3, 3, T::altro},
        CasoTasto{"AltArrow", "\x1b\x1b[A", 4, 4, T::altro},
        CasoTasto{"TwoEscWait", "\x1b\x1b", 0, 1, T::esc},
        CasoTasto{"EscThenEscAndLetter", "\x1b\x1bx", 1, 1, T::esc},
        CasoTasto{"EscThenCtrlC", "\x1b\x03", 1, 1, T::esc},
        CasoTasto{"TwoByteCharacter", "\xc3\xa8x", 2, 2, T::carattere,
                  "\xc3\xa8"},
        CasoTasto{"ThreeByteCharacter", "\xe2\x82\xac", 3, 3, T::carattere,
                  "\xe2\x82\xac"},
        CasoTasto{"FourByteCharacter", "\xf0\x9f\x98\x80", 4, 4, T::carattere,
                  "\xf0\x9f\x98\x80"},
        CasoTasto{"CharacterCutShortWaits", "\xe2\x82", 0, 1, T::altro},
        CasoTasto{"LeadByteThenALetter", "\xe8x", 1, 1, T::altro},
        CasoTasto{"StrayContinuationByte", "\x82", 1, 1, T::altro},
        CasoTasto{"C1ControlAsUtf8", "\xc2\x9b", 2, 2, T::altro},
        CasoTasto{"NextLineAsUtf8", "\xc2\x85", 2, 2, T::altro},
        CasoTasto{"NoBreakSpaceIsText", "\xc2\xa0", 2, 2, T::carattere,
                  "\xc2\xa0"},
        CasoTasto{"Enter", "\r", 1, 1, T::invio},
        CasoTasto{"LineFeed", "\n", 1, 1, T::invio},
        CasoTasto{"Backspace", "\x7f", 1, 1, T::indietro},
        CasoTasto{"CtrlH", "\x08", 1, 1, T::indietro},
        CasoTasto{"CtrlU", "\x15", 1, 1, T::svuota},
        CasoTasto{"CtrlA", "\x01", 1, 1, T::inizio_riga},
        CasoTasto{"CtrlE", "\x05", 1, 1, T::fine_riga},
        CasoTasto{"CtrlD", "\x04", 1, 1, T::ctrl_d},
        CasoTasto{"CtrlB", "\x02", 1, 1, T::sinistra},
        CasoTasto{"CtrlF", "\x06", 1, 1, T::destra},
        CasoTasto{"CtrlP", "\x10", 1, 1, T::precedente},
        CasoTasto{"CtrlN", "\x0e", 1, 1, T::seguente},
        CasoTasto{"CtrlW", "\x17", 1, 1, T::taglia_a_spazio},
        CasoTasto{"CtrlK", "\x0b", 1, 1, T::taglia_a_fine_riga},
        CasoTasto{"CtrlY", "\x19", 1, 1, T::rimetti},
        CasoTasto{"CtrlT", "\x14", 1, 1, T::scambia},
        CasoTasto{"CtrlUnderscore", "\x1f", 1, 1, T::annulla},
        CasoTasto{"CtrlX", "\x18\x15", 1, 1, T::prefisso_x},
        CasoTasto{"CtrlR", "\x12", 1, 1, T::cerca_indietro},
        CasoTasto{"CtrlG", "\x07", 1, 1, T::interrompi},
        CasoTasto{"CtrlL", "\x0c", 1, 1, T::ridisegna},
        CasoTasto{"Tab", "\t", 1, 1, T::altro},
        CasoTasto{"ControlByte", "\x0f", 1, 1, T::altro},
        CasoTasto{"CtrlS", "\x13", 1, 1, T::altro},
        // The X10 mouse report's three bytes are its own, not keys.
        CasoTasto{"X10Mouse", "\x1b[M !!e", 6, 6, T::niente},
        CasoTasto{"X10MouseCutShortWaits", "\x1b[M !", 0, 5, T::niente},
        CasoTasto{"SgrMouse", "\x1b[<0;12;5Me", 10, 10, T::niente},
        CasoTasto{"FocusIn", "\x1b[I", 3, 3, T::niente},
        CasoTasto{"OscWithBel", "\x1b]0;titolo\x07x", 11, 11, T::niente},
        CasoTasto{"OscWithSt", "\x1b]2;t\x1b\\x", 7, 7, T::niente},
        CasoTasto{"OscCutShortWaits", "\x1b]0;tit", 0, 2, T::altro},
        CasoTasto{"Paste", "\x1b[200~uno\r\ndue\tre\n\x1b[201~x", 24, 24,
                  T::incolla, "uno due re"},
        CasoTasto{"PasteWithX10MouseForm", "\x1b[200~\x1b[Mabc\x1b[201~", 18,
                  18, T::incolla, "abc"},
        CasoTasto{"PasteWaitsForItsEnd", "\x1b[200~abc", 0, 0, T::incolla},
        CasoTasto{"PasteStartCutShortWaits", "\x1b[20", 0, 4, T::altro}),
    casi::NomeCaso());

// A text and what must be left of it once sequences, controls and invalid bytes are taken out.
struct CasoPulizia {
  std::string nome;
  std::string testo;
  std::string pulito;
};

class SoloStampabile : public ::testing::TestWithParam<CasoPulizia> {};

// Unlike decodifica_tasto, the function gets no flag about more bytes to come: the text it is
// given is all there is.
TEST_P(SoloStampabile, KeepsTheTextAndDropsWhatIsNotText) {
  EXPECT_EQ(solo_stampabile(GetParam().testo), GetParam().pulito);
}

// An ESC before a letter is dropped alone here, where the key decoder would take both as an Alt
// key: "ga\x1bto" keeps its t. Likewise "\x1b[[" is already a whole sequence, so the A after it
// stays, while as a key the four bytes go together. A tab is dropped, not turned into a space as
// in pasted text.
INSTANTIATE_TEST_SUITE_P(
    Tasto, SoloStampabile,
    ::testing::Values(
        CasoPulizia{"PlainText", "Ciao mondo è €", "Ciao mondo è €"},
        CasoPulizia{"CursorKeysInLineMode", "\x1b[Dc\x1b[A", "c"},
        CasoPulizia{"C0AndDel",
                    "a\x01"
                    "b\x7f"
                    "c\td",
                    "abcd"},
        CasoPulizia{"C1AsUtf8",
                    "a\xc2\x9b"
                    "b\xc2\x85"
                    "c",
                    "abc"},
        CasoPulizia{"OscText",
                    "a\x1b]0;titolo\x07"
                    "b",
                    "ab"},
        CasoPulizia{"LoneEscTakesNothingAfterIt", "ga\x1bto\x1b\x1b[A!",
                    "gato!"},
        CasoPulizia{"InvalidUtf8",
                    "a\xff\xe8"
                    "b\xc0\xaf",
                    "ab"},
        CasoPulizia{"WideAndCombining", "日本 cafe\xcc\x81",
                    "日本 cafe\xcc\x81"},
        // No key is sent in text: these are sequences whole.
        CasoPulizia{"X10MouseFormIsACsi", "\x1b[Mabc", "abc"},
        CasoPulizia{"LinuxConsoleFormIsACsi", "a\x1b[[Ab", "aAb"}),
    casi::NomeCaso());

// Pasted content, without the paste markers around it, and the single line it must become.
struct CasoIncollato {
  std::string nome;
  std::string incollato;
  std::string riga;
};

class TestoIncollato : public ::testing::TestWithParam<CasoIncollato> {};

// The result has to fit a one-line input, so no line end may survive, whichever of LF, CR or CR LF
// it was.
TEST_P(TestoIncollato, IsOneLine) {
  EXPECT_EQ(testo_incollato(GetParam().incollato), GetParam().riga);
}

// One final line end is removed first and the others become spaces, so "a\n\n" gives "a" and one
// space. CR LF counts as a single line end, both when dropped and when replaced. A paste end
// marker inside the content is removed whole, leaving none of its printable bytes behind.
INSTANTIATE_TEST_SUITE_P(
    Tasto, TestoIncollato,
    ::testing::Values(
        CasoIncollato{"FinalLineEndDropped", "gatto\n", "gatto"},
        CasoIncollato{"FinalCrLfDropped", "gatto\r\n", "gatto"},
        CasoIncollato{"OnlyOneFinalLineEndDropped", "a\n\n", "a "},
        CasoIncollato{"LineEndsAndTabsBecomeSpaces",
                      "prima riga\nseconda\r\nterza\rquarta\tquinta",
                      "prima riga seconda terza quarta quinta"},
        CasoIncollato{"ControlsLeftOut",
                      "uno\x1b[201~\x03\xc2\x9b"
                      "due",
                      "unodue"},
        CasoIncollato{"Empty", "", ""}),
    casi::NomeCaso());

}  // namespace
