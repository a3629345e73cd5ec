// HTML text from any bytes as the tests expect it, written apart from the
// program's tables: the markup characters as entities, NUL as U+FFFD, well
// formed UTF-8 as it is, and any other byte as its windows-1252 character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "utf8_valido.h"

namespace html_modello {

// The code points of windows-1252's bytes 0x80..0x9F; the five it leaves
// undefined stand for the C1 control of the same number.
inline constexpr std::uint32_t k1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// UTF-8 of a code point of the Basic Multilingual Plane.
inline std::string utf8(std::uint32_t cp) {
  std::string r;
  if (cp < 0x80) {
    r += static_cast<char>(cp);
  } else if (cp < 0x800) {
    r += static_cast<char>(0xC0 | (cp >> 6));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    r += static_cast<char>(0xE0 | (cp >> 12));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return r;
}

inline std::string html(std::string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x80) {
      // The sequence its lead byte announces, if it is well formed.
      const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (n > 1 && i + n <= s.size() &&
          controllo::utf8_valido(s.substr(i, n))) {
        r.append(s.substr(i, n));
        i += n;
      } else {
        r += utf8(b < 0xA0 ? k1252[b - 0x80] : b);
        ++i;
      }
      continue;
    }
    switch (b) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      case 0: r += "\xEF\xBF\xBD"; break;
      default: r += static_cast<char>(b);
    }
    ++i;
  }
  return r;
}

}  // namespace html_modello
