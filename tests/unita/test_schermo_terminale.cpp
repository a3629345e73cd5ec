// The bench's own model of a terminal's screen, which the line editor's
// tests check the editor's output against: checked here against what
// terminals do.
#include "schermo_terminale.h"

#include <gtest/gtest.h>

namespace {

using terminale::SchermoTerminale;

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
