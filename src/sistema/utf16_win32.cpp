// UTF-8 / UTF-16 conversions through the Windows API.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <climits>

#include "utf16_win32.h"

// Converts in two passes, as in_utf8 does the other way: one call measures, the next fills a
// string of that size. Empty input, input longer than INT_MAX or a failed measurement gives an
// empty string.
std::wstring in_utf16(std::string_view testo) {
  std::wstring risultato;
  if (testo.empty() || testo.size() > INT_MAX) return risultato;
  int n = static_cast<int>(testo.size());
  // With n passed, the view needs no terminator and none is counted.
  int lunghezza = MultiByteToWideChar(CP_UTF8, 0, testo.data(), n, nullptr, 0);
  if (lunghezza <= 0) return risultato;
  risultato.resize(static_cast<std::size_t>(lunghezza));
  MultiByteToWideChar(CP_UTF8, 0, testo.data(), n, risultato.data(), lunghezza);
  return risultato;
}

std::string in_utf8(std::wstring_view testo) {
  std::string risultato;
  if (testo.empty() || testo.size() > INT_MAX) return risultato;
  int n = static_cast<int>(testo.size());
  // Counts bytes, not UTF-16 units: the single unit U+20AC measures 3.
  int lunghezza = WideCharToMultiByte(CP_UTF8, 0, testo.data(), n, nullptr, 0,
                                      nullptr, nullptr);
  if (lunghezza <= 0) return risultato;
  risultato.resize(static_cast<std::size_t>(lunghezza));
  WideCharToMultiByte(CP_UTF8, 0, testo.data(), n, risultato.data(), lunghezza,
                      nullptr, nullptr);
  return risultato;
}
