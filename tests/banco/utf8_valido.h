// The tests' own check of UTF-8, apart from the program's table of byte
// ranges (sequenza_utf8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace controllo {

// Well-formed UTF-8 as the standard defines it, decoded by code point, so it
// shares nothing with the program's own table of byte ranges.
inline bool utf8_valido(std::string_view s) {
  auto p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char b = p[i];
    std::size_t lunghezza;
    std::uint32_t cp, minimo;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0) {
      lunghezza = 2, cp = b & 0x1F, minimo = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      lunghezza = 3, cp = b & 0x0F, minimo = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      lunghezza = 4, cp = b & 0x07, minimo = 0x10000;
    } else {
      return false;
    }
    if (i + lunghezza > n) return false;
    for (std::size_t k = 1; k < lunghezza; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += lunghezza;
  }
  return true;
}

// The pieces of a long value (one repeated) for tests that write it in
// parts: sequences of 1 to 4 bytes, a stray continuation byte, alone and
// after a sequence, and a markup character, so that a part's end falls
// anywhere in UTF-8.
inline const std::string kPezziUtf8[] = {"a",
                                         "\xF0\x9F\x98\x80\x80",
                                         "\xC3\xA8",
                                         "\xE2\x82\xAC",
                                         "\xF0\x9F\x98\x80",
                                         "\x80",
                                         "&"};

}  // namespace controllo
