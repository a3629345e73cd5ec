// The columns a terminal gives one character, from the system's tables.
#include "larghezza.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(Larghezza, ColumnsOfOneCharacter) {
  const std::pair<const char*, int> casi[] = {
      {"a", 1},    {"\xC3\xA9", 1}, {"日", 2},
      {"😀", 2},    {"ab", 1},       {"\xCC\x81", 0},
      {"\xFF", 1}, {"\xC2\x85", 1}, {"\xE6\x97", 1}};
  for (const auto& [carattere, colonne] : casi)
    EXPECT_EQ(larghezza_carattere(carattere), colonne) << carattere;
}

}  // namespace
