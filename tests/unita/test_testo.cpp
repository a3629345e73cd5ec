// Byte-text helpers: case folding, stepping over UTF-8 characters and
// counting them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      {"pi\xC3\xB9", 3},        // più in UTF-8
      {"pi\xF9", 3},            // più in Latin-1: the stray byte counts one
      {"\xE2\x82\xAC", 1},      // €
      {"\xF0\x9F\x98\x80", 1},  // an emoji, 4 bytes
      {"\xE2\x82", 2},          // a cut sequence: two stray bytes
      {"\xC0\xAF", 2},          // overlong "/"
      {"\xED\xA0\x80", 3},      // a surrogate is not valid UTF-8
      {"\xF4\x90\x80\x80", 4},  // beyond U+10FFFF
  };
  for (const auto& caso : casi)
    EXPECT_EQ(conta_caratteri(caso.testo), caso.caratteri) << caso.testo;
}

// A text and the bytes of each of its characters, from its start and from
// its end: valid UTF-8 sequences whole, any other byte alone.
struct CasoPassi {
  std::string testo;
  std::vector<std::size_t> avanti;
  std::vector<std::size_t> indietro;
};

TEST(PassoUtf8, StepsOverOneCharacterOrOneStrayByte) {
  const CasoPassi casi[] = {
      {"pi\xC3\xB9", {1, 1, 2}, {2, 1, 1}},              // più
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", {3, 4}, {4, 3}},  // €, an emoji
      {"caff\xE8", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},    // Latin-1
      {"\xE2\x82", {1, 1}, {1, 1}},                      // cut short
      {"\xC0\xAF", {1, 1}, {1, 1}},                      // overlong "/"
      {"\xED\xA0\x80", {1, 1, 1}, {1, 1, 1}},            // a surrogate
      {"\xF4\x90\x80\x80", {1, 1, 1, 1}, {1, 1, 1, 1}},  // past U+10FFFF
      {"\xE8\xC3\xA8", {1, 2}, {2, 1}},                  // a stray byte before
      {"\xC3\xA8\xA8", {2, 1}, {1, 2}},                  // and after
  };
  for (const auto& caso : casi) {
    std::vector<std::size_t> avanti, indietro;
    for (std::size_t i = 0; i < caso.testo.size();)
      i += avanti.emplace_back(passo_utf8(caso.testo, i));
    for (std::size_t i = caso.testo.size(); i > 0;)
      i -= indietro.emplace_back(passo_indietro_utf8(caso.testo, i));
    EXPECT_EQ(avanti, caso.avanti) << caso.testo;
    EXPECT_EQ(indietro, caso.indietro) << caso.testo;
  }
}
