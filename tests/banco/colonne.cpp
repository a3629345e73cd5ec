// The tests' column model: how many columns a terminal gives a text.
#include "colonne.h"

#include <algorithm>

namespace terminale {

namespace {

// Decides how many columns a text takes and how it falls into rows. A character's first byte gives
// its length, its decoded code point is looked up in two range tables, and the resulting width of
// 0, 1 or 2 drives both the cutting into cells and the layout of rows. Malformed bytes count one
// column and never stop a scan.
struct Intervallo {
  char32_t da, a;
};

// The model's own ranges, apart from any library's table.
constexpr Intervallo kLarghi[] = {
    {0x1100, 0x115F},   {0x2E80, 0xA4CF},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
    {0x20000, 0x3FFFD},
};
constexpr Intervallo kSegni[] = {
    {0x0300, 0x036F},
    {0x200B, 0x200B},
    {0x20D0, 0x20FF},
    {0xFE20, 0xFE2F},
};

template <std::size_t N>
bool in(const Intervallo (&intervalli)[N], char32_t punto) {
  return std::any_of(intervalli, intervalli + N, [&](const Intervallo& i) {
    return punto >= i.da && punto <= i.a;
  });
}

}  // namespace

std::size_t lunghezza_utf8(char primo) {
  const auto c = static_cast<unsigned char>(primo);
  return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

int larghezza_nel_modello(std::string_view carattere) {
  if (carattere.empty()) return 1;
  const auto primo = static_cast<unsigned char>(carattere[0]);
  const std::size_t lunghezza = lunghezza_utf8(carattere[0]);
  if (lunghezza == 1 || carattere.size() != lunghezza) return 1;
  // The mask keeps the payload bits of the first byte, 0x0F for three bytes. For 漢 (E6 BC A2) that
  // leaves 6, then 0x1BC, then 0x6F22, which lies in 0x2E80-0xA4CF: two columns.
  char32_t punto = primo & (0x7F >> lunghezza);
  for (std::size_t i = 1; i < lunghezza; ++i) {
    const auto seguente = static_cast<unsigned char>(carattere[i]);
    if ((seguente & 0xC0) != 0x80) return 1;
    punto = (punto << 6) | (seguente & 0x3F);
  }
  if (in(kLarghi, punto)) return 2;
  if (in(kSegni, punto)) return 0;
  return 1;
}

std::vector<std::string> celle_nel_modello(std::string_view testo) {
  std::vector<std::string> celle;
  for (std::size_t i = 0; i < testo.size();) {
    // substr stops at the end of the text, so a cut-off last character is taken as it is, and i
    // advances by the bytes really taken.
    const std::string carattere(testo.substr(i, lunghezza_utf8(testo[i])));
    if (larghezza_nel_modello(carattere) == 0 && !celle.empty())
      celle.back() += carattere;
    else
      celle.push_back(carattere);
    i += carattere.size();
  }
  return celle;
}

int colonne_nel_modello(std::string_view testo) {
  int colonne = 0;
  for (const auto& cella : celle_nel_modello(testo))
    colonne += larghezza_nel_modello(
        std::string_view(cella).substr(0, lunghezza_utf8(cella[0])));
  return colonne;
}

std::vector<std::string> righe_di(std::string_view testo, int colonne) {
  // One row exists from the start, so even an empty text gives a row and righe_dopo has one to
  // erase.
  std::vector<std::string> righe(1);
  int colonna = 0;  // on the terminal's row; `colonne`: the next wraps
  for (std::size_t i = 0; i < testo.size();) {
    const std::string_view carattere =
        testo.substr(i, std::min(lunghezza_utf8(testo[i]), testo.size() - i));
    i += carattere.size();
    if (carattere == "\n") {
      righe.emplace_back();
      colonna = 0;
    } else if (carattere == "\t") {
      // With 20 columns, a tab at column 3 goes to 8 and one at 17 to 19, not 24. At column 20,
      // with a wrap pending, stop is 19: no blanks are added and the column stays 20.
      const int stop = std::min((colonna / 8 + 1) * 8, colonne - 1);
      if (stop > colonna)
        righe.back().append(static_cast<std::size_t>(stop - colonna), ' ');
      colonna = std::max(colonna, stop);
    } else {
      const int larghezza = larghezza_nel_modello(carattere);
      // A wrap only resets the column, as wrapped pieces stay joined in one row. A wide character
      // at column 19 of 20 wraps whole.
      if (colonna + larghezza > colonne) colonna = 0;
      righe.back() += carattere;
      colonna += larghezza;
    }
  }
  // For a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole row is
  // erased.
  for (auto& riga : righe) riga.erase(riga.find_last_not_of(' ') + 1);
  return righe;
}

}  // namespace terminale
