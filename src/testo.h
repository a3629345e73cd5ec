// Byte-string helpers shared by the commands and the report.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Folds "A".."Z" to "a".."z"; every other byte, accented letters included,
// is left as it is (no locale is involved).
char minuscola(char c);
std::string in_minuscolo(std::string_view s);

// Length of the well-formed UTF-8 sequence that starts at p (1 to 4), or 0
// when the bytes there are not one (overlong, surrogate, cut short...).
std::size_t sequenza_utf8(const unsigned char* p, std::size_t disponibili);

// Characters of a UTF-8 text; a byte that is not part of valid UTF-8
// counts as one character.
std::size_t conta_caratteri(std::string_view s);

// The most bytes that one byte becomes as HTML text ("&quot;").
inline constexpr std::size_t kMassimoHtmlPerByte = 6;

// Writes s at o as aggiungi_html appends it; o must have room for
// kMassimoHtmlPerByte bytes for each byte of s. Returns the end.
char* scrivi_html(char* o, std::string_view s);

// Appends s to out as HTML text: the five markup characters become entities,
// valid UTF-8 is copied, any other byte is shown as its windows-1252
// character (how browsers read old ISO 8859-1 pages) and NUL as U+FFFD.
void aggiungi_html(std::string& out, std::string_view s);

// The UTF-8 form of the windows-1252 character of byte b (b >= 0x80),
// or of U+FFFD for NUL.
std::string_view carattere_1252(unsigned char b);
