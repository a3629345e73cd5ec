// HTML text from bytes of any kind.
#include "html.h"

#include <array>
#include <cstring>

#include "testo.h"

namespace {

// UTF-8 of the windows-1252 characters 0x80..0x9F; the five bytes that
// windows-1252 leaves undefined stand for the C1 control of the same number.
constexpr std::array<std::string_view, 32> kC1 = {
    "\u20AC", "\u0081", "\u201A", "\u0192", "\u201E", "\u2026", "\u2020",
    "\u2021", "\u02C6", "\u2030", "\u0160", "\u2039", "\u0152", "\u008D",
    "\u017D", "\u008F", "\u0090", "\u2018", "\u2019", "\u201C", "\u201D",
    "\u2022", "\u2013", "\u2014", "\u02DC", "\u2122", "\u0161", "\u203A",
    "\u0153", "\u009D", "\u017E", "\u0178"};

// Each character from U+00A0 to U+00FF takes exactly two bytes in UTF-8. For U+00E9, 0xE9 >> 6 is
// 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
struct TabellaLatina {
  char byte[96][2]{};  // UTF-8 of U+00A0..U+00FF
  constexpr TabellaLatina() {
    for (int i = 0; i < 96; ++i) {
      int cp = 0xA0 + i;
      byte[i][0] = static_cast<char>(0xC0 | (cp >> 6));
      byte[i][1] = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
};
constexpr TabellaLatina kLatina;

}  // namespace

std::string_view carattere_1252(unsigned char b) {
  if (b == 0) return "\uFFFD";
  if (b < 0xA0) return kC1[b - 0x80];
  // The length is given because the table's pairs have no terminating zero.
  return {kLatina.byte[b - 0xA0], 2};
}

std::size_t taglio_html(std::string_view s, std::size_t n) {
  auto continua = [s](std::size_t i) {
    return continua_utf8(static_cast<unsigned char>(s[i]));
  };
  if (continua(n - 1) && continua(n - 2) && continua(n - 3)) return n;
  // One of the last three bytes does not continue a sequence, so the loop stops at n - 3 at the
  // latest. After 'a', 0xE2, 0x82 with n = 3 the cut is 1; after "abc" it is 2, as even a complete
  // last character is left for the next piece.
  std::size_t taglio = n - 1;
  while (continua(taglio)) --taglio;
  return taglio;
}

char* scrivi_html(char* o, std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  // Holds o by reference, so each copy moves the end that is returned.
  auto copia = [&o](std::string_view t) {
    std::memcpy(o, t.data(), t.size());
    o += t.size();
  };
  for (std::size_t i = 0; i < s.size();) {
    // Plain ASCII goes out in one run.
    std::size_t j = i;
    while (j < s.size() && p[j] < 0x80 && kSostitutiHtml[p[j]].empty()) ++j;
    copia(s.substr(i, j - i));
    i = j;
    if (i == s.size()) break;
    const unsigned char b = p[i];
    if (b < 0x80) {
      copia(kSostitutiHtml[b]);
      ++i;
      continue;
    }
    std::size_t l = sequenza_utf8(p + i, s.size() - i);
    if (l == 0) {
      copia(carattere_1252(b));
      // Only this byte is consumed: the next one may start a valid sequence of its own.
      ++i;
    } else {
      copia(s.substr(i, l));
      i += l;
    }
  }
  return o;
}
