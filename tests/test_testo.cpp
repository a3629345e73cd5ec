// Byte-text helpers: case folding and counting UTF-8 characters.
#include <gtest/gtest.h>

#include <string>

#include "testo.h"

TEST(Minuscolo, FoldsOnlyAsciiCapitals) {
  EXPECT_EQ(in_minuscolo("Ciao Mondo"), "ciao mondo");
  EXPECT_EQ(in_minuscolo("AZ@[`{09"), "az@[`{09");
  // Accented capitals of Latin-1 and UTF-8 stay as they are.
  EXPECT_EQ(in_minuscolo("\xC8 \xC3\x88"), "\xC8 \xC3\x88");
}

struct CasoCaratteri {
  const char* testo;
  std::size_t caratteri;
};

TEST(ContaCaratteri, CountsCodePointsAndStrayBytes) {
  const CasoCaratteri casi[] = {
      {"", 0},
      {"gatto", 5},
      {"pi\xC3\xB9", 3},             // più in UTF-8
      {"pi\xF9", 3},                 // più in Latin-1: the stray byte counts one
      {"\xE2\x82\xAC", 1},           // €
      {"\xF0\x9F\x98\x80", 1},       // an emoji, 4 bytes
      {"\xE2\x82", 2},               // a cut sequence: two stray bytes
      {"\xC0\xAF", 2},               // overlong "/"
      {"\xED\xA0\x80", 3},           // a surrogate is not valid UTF-8
      {"\xF4\x90\x80\x80", 4},       // beyond U+10FFFF
  };
  for (const auto& caso : casi)
    EXPECT_EQ(conta_caratteri(caso.testo), caso.caratteri) << caso.testo;
}
