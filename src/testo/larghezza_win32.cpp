// The columns a character takes, and whether it belongs to a word, from
// Windows' own character tables (GetStringTypeW), which need no locale.
#include <windows.h>

#include <string_view>

#include "larghezza.h"
#include "testo.h"

namespace {

// The character's UTF-16 code units and how many there are; 0 when the
// bytes are not one whole UTF-8 character.
int in_utf16(std::string_view carattere, wchar_t (&unita)[2]) {
  const auto* p = reinterpret_cast<const unsigned char*>(carattere.data());
  if (carattere.empty() ||
      sequenza_utf8(p, carattere.size()) != carattere.size())
    return 0;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, carattere.data(),
                             static_cast<int>(carattere.size()), unita, 2);
}

}  // namespace

int larghezza_carattere(std::string_view carattere) {
  wchar_t unita[2];
  const int n = in_utf16(carattere, unita);
  if (carattere.size() <= 1 || n == 0) return 1;
  WORD tipo[2] = {};
  if (!GetStringTypeW(CT_CTYPE3, unita, n, tipo)) return 1;
  if ((tipo[0] & C3_NONSPACING) != 0) return 0;
  return (tipo[0] & (C3_FULLWIDTH | C3_IDEOGRAPH)) != 0 ? 2 : 1;
}

bool carattere_di_parola(std::string_view carattere) {
  wchar_t unita[2];
  const int n = in_utf16(carattere, unita);
  if (n == 0) return false;
  WORD tipo[2] = {};
  if (!GetStringTypeW(CT_CTYPE1, unita, n, tipo)) return true;
  return (tipo[0] & (C1_ALPHA | C1_DIGIT)) != 0;
}
