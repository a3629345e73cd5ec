// Bytes made HTML text: markup characters as entities, valid UTF-8 as it
// is, anything else as the character a browser would show for it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// What each ASCII byte becomes in HTML text: the five markup characters
// their entities, NUL U+FFFD (a browser shows nothing sensible for it);
// empty for the bytes that stand for themselves. Every writer of HTML text
// builds from this one table, the listing's vector table included.
inline constexpr std::array<std::string_view, 128> kSostitutiHtml = [] {
  std::array<std::string_view, 128> tabella{};
  tabella['&'] = "&amp;";
  tabella['<'] = "&lt;";
  tabella['>'] = "&gt;";
  tabella['"'] = "&quot;";
  tabella['\''] = "&#39;";
  tabella[0] = "\xEF\xBF\xBD";  // U+FFFD
  return tabella;
}();

// The most bytes that one byte becomes as HTML text ("&quot;").
inline constexpr std::size_t kMassimoHtmlPerByte = 6;

// Writes s at o as HTML text: the five markup characters become entities,
// valid UTF-8 is copied, any other byte is shown as its windows-1252
// character (how browsers read old ISO 8859-1 pages) and NUL as U+FFFD.
// o must have room for kMassimoHtmlPerByte bytes for each byte of s.
// Returns the end.
char* scrivi_html(char* o, std::string_view s);

// Where a text longer than fits at once may be cut, at most 3 bytes before
// `n` (n >= 3), so that its two pieces escape as the whole does: before the
// last of s[n-3..n) that does not continue a UTF-8 sequence, or at n when
// all three do (no sequence has more than three). Only s[0..n) is looked
// at: what follows n may not be read yet.
std::size_t taglio_html(std::string_view s, std::size_t n);

// The UTF-8 form of the windows-1252 character of byte b (b >= 0x80),
// or of U+FFFD for NUL.
std::string_view carattere_1252(unsigned char b);
