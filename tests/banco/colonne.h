// The tests' one column model: the columns a terminal gives each
// character, by a rule of its own (not the C library's, nor the program's):
// two for East Asian wide characters and emoji, none for combining marks,
// which join the character before them, one for anything else, bytes that
// are not UTF-8 included. The screen models, the line editor's bench and
// the tests that lay out rows all count by it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminale {

// The bytes of the UTF-8 character that starts with `primo`, as its first
// byte tells (1 for a byte that starts none).
std::size_t lunghezza_utf8(char primo);
// The columns the model gives one UTF-8 character (its bytes as written).
int larghezza_nel_modello(std::string_view carattere);
// A text cut into the model's cells: each character with the combining
// marks after it (a mark with no character before it is a cell alone).
std::vector<std::string> celle_nel_modello(std::string_view testo);
// The columns of a cell (those of its first character) or of a text.
int colonne_nel_modello(std::string_view testo);

// The rows a terminal `colonne` wide shows for `testo` written from a
// row's start, each as tmux's capture-pane -J joins it: a tab goes to the
// next multiple of 8 but never past the last column (where the row wraps),
// each row without the blanks at its end.
std::vector<std::string> righe_di(std::string_view testo, int colonne);

// The rows of `testo` written from the middle of a row (as a question
// after the counts): righe_di without the row it starts in.
inline std::vector<std::string> righe_dopo(std::string_view testo,
                                           int colonne) {
  std::vector<std::string> righe = righe_di(testo, colonne);
  righe.erase(righe.begin());
  return righe;
}

}  // namespace terminale
