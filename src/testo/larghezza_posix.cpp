// The columns a character takes, and whether it belongs to a word, from
// the C library's own tables (wcwidth, iswalnum) read under a UTF-8 locale
// object that belongs to this file alone: the program's locale, which its
// output and its number formats rely on, is never changed, not even for a
// moment on another thread (uselocale acts on the calling thread only).
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <string_view>

#include "larghezza.h"
#include "testo.h"

namespace {

// A locale whose LC_CTYPE reads UTF-8, made once; null when the system has
// none, and then every character counts as one column (a wide character
// is then shown one column short, but the line is still edited right).
// "C.UTF-8" is glibc's and musl's; "en_US.UTF-8" is tried for the BSDs and
// macOS, which have no C.UTF-8.
locale_t locale_utf8() {
  static const locale_t locale = [] {
    locale_t trovato = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (trovato == locale_t{})
      trovato = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", locale_t{});
    return trovato;
  }();
  return locale;
}

// The code point of a well-formed UTF-8 sequence of `lunghezza` bytes.
char32_t punto_di_codice(const unsigned char* p, std::size_t lunghezza) {
  static constexpr unsigned char kMaschera[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t punto = p[0] & kMaschera[lunghezza];
  for (std::size_t i = 1; i < lunghezza; ++i)
    punto = (punto << 6) | (p[i] & 0x3F);
  return punto;
}

}  // namespace

int larghezza_carattere(std::string_view carattere) {
  const auto* p = reinterpret_cast<const unsigned char*>(carattere.data());
  const std::size_t lunghezza = sequenza_utf8(p, carattere.size());
  // Not one whole character, or ASCII: one column (control characters are
  // never shown as they are).
  if (lunghezza != carattere.size() || lunghezza <= 1) return 1;
  const locale_t utf8 = locale_utf8();
  if (utf8 == locale_t{}) return 1;
  const locale_t prima = uselocale(utf8);
  const int colonne =
      wcwidth(static_cast<wchar_t>(punto_di_codice(p, lunghezza)));
  uselocale(prima);
  // Negative for what is not printable (C1 controls): the editor shows a
  // stand-in of one column for those.
  return colonne < 0 ? 1 : colonne;
}

bool carattere_di_parola(std::string_view carattere) {
  const auto* p = reinterpret_cast<const unsigned char*>(carattere.data());
  const std::size_t lunghezza = sequenza_utf8(p, carattere.size());
  if (lunghezza != carattere.size() || lunghezza == 0) return false;
  if (lunghezza == 1)
    return (p[0] >= '0' && p[0] <= '9') ||
           ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z');
  // Without a UTF-8 locale every character beyond ASCII counts as a
  // letter, so that a word with accents is still one word.
  const locale_t utf8 = locale_utf8();
  if (utf8 == locale_t{}) return true;
  const locale_t prima = uselocale(utf8);
  const bool parola =
      iswalnum(static_cast<wint_t>(punto_di_codice(p, lunghezza))) != 0;
  uselocale(prima);
  return parola;
}
