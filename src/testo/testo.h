// Byte-text helpers: ASCII case folding and UTF-8 sequences, with no
// locale involved.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Folds "A".."Z" to "a".."z"; every other byte, accented letters included,
// is left as it is (no locale is involved).
char minuscola(char c);
std::string in_minuscolo(std::string_view s);

// Whether byte b can only continue a UTF-8 sequence (10xxxxxx).
inline bool continua_utf8(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence that starts at p, of the n
// bytes there (1 to 4), or 0 when the bytes there are not one (overlong,
// surrogate, cut short...).
std::size_t sequenza_utf8(const unsigned char* p, std::size_t n);

// The step from one character of a text to the next: the bytes of the
// UTF-8 sequence at s[i], or 1 for a byte that is not part of valid UTF-8
// (i < s.size()).
std::size_t passo_utf8(std::string_view s, std::size_t i);
// The same step backwards: the bytes of the character that ends at s[i]
// (0 < i <= s.size()).
std::size_t passo_indietro_utf8(std::string_view s, std::size_t i);

// Whether the `lunghezza` bytes at p are a C1 control character written as
// UTF-8 (U+0080 to U+009F): never text, whatever the terminal makes of it.
inline bool controllo_c1(const unsigned char* p, std::size_t lunghezza) {
  return lunghezza == 2 && p[0] == 0xC2 && p[1] < 0xA0;
}

// Characters of a UTF-8 text; a byte that is not part of valid UTF-8
// counts as one character.
std::size_t conta_caratteri(std::string_view s);
