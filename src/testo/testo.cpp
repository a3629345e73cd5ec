// Byte-text helpers.
#include "testo.h"

// Case folding touches ASCII only, and the UTF-8 steps all rest on sequenza_utf8, which alone
// judges what is well formed. Where it answers 0 the steps answer 1, so a walk over broken bytes
// still advances.
char minuscola(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string in_minuscolo(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = minuscola(c);
  return r;
}

std::size_t sequenza_utf8(const unsigned char* p, std::size_t n) {
  if (n == 0) return 0;
  unsigned char b = p[0];
  if (b < 0x80) return 1;
  auto continua = [&](std::size_t i, unsigned char lo, unsigned char hi) {
    return i < n && p[i] >= lo && p[i] <= hi;
  };
  // Ranges of the second byte follow the Unicode table of well-formed
  // sequences, which excludes overlong forms, surrogates and > U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) return continua(1, 0x80, 0xBF) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    // After E0 a second byte below A0 would be overlong; after ED one above 9F would be a
    // surrogate, so ED A0 80 gives 0.
    unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
    unsigned char hi = b == 0xED ? 0x9F : 0xBF;
    return continua(1, lo, hi) && continua(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
    unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
    return continua(1, lo, hi) && continua(2, 0x80, 0xBF) &&
                   continua(3, 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

std::size_t passo_utf8(std::string_view s, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t lunghezza = sequenza_utf8(p + i, s.size() - i);
  return lunghezza ? lunghezza : 1;
}

std::size_t passo_indietro_utf8(std::string_view s, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  // The match must fill the whole length: for "ab" the two-byte try finds only "a", 1 and not 2,
  // so the step is 1.
  for (std::size_t lunghezza = 2; lunghezza <= 4 && lunghezza <= i; ++lunghezza)
    if (sequenza_utf8(p + i - lunghezza, lunghezza) == lunghezza)
      return lunghezza;
  return 1;
}

std::size_t conta_caratteri(std::string_view s) {
  std::size_t caratteri = 0;
  // The bytes 61 C3 A9 FF take steps of 1, 2 and 1: three characters.
  for (std::size_t i = 0; i < s.size(); ++caratteri) i += passo_utf8(s, i);
  return caratteri;
}
