// A small model of a terminal's screen, for tests that check what the user
// sees rather than the bytes: the text the program wrote, cursor moves and
// erasures applied, lines wrapped at the right margin as a terminal wraps
// them (a line that fills the last column waits there for the next
// character). Only what the program uses: CR, LF, BS, TAB, ESC 7, ESC 8,
// CSI A B C D H (to a cell) J K and 2J, CSI ? 7 l and h (automatic margins off
// and on; other private modes, such as 2004, are ignored); the rows are
// unbounded, so that nothing scrolls away. Characters take the columns of
// the tests' column model (colonne.h).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "colonne.h"

namespace terminale {

class SchermoTerminale {
 public:
  explicit SchermoTerminale(int colonne) : colonne_(colonne) {}

  // Applies what the terminal received.
  void ricevi(std::string_view byte);
  // The window made `colonne` wide. Lines longer than that are wrapped
  // again, the cursor's with it, as terminals that reflow their lines
  // (tmux, VTE, kitty) do: the cursor at column c goes c / colonne rows
  // down its row's first, the rows up to it kept even where blank.
  void ridimensiona(int colonne);
  // The window made `colonne` wide as terminals that do not reflow (xterm)
  // do it: every row stays where it is, cut at the new width, the cursor
  // moved in to the last column if it stood further right; two cells past
  // the edge are kept, hidden (the rest is lost), and an erase at the
  // narrow width does not reach them, so a widening shows them again.
  void taglia(int colonne);

  // The rows, without the spaces at their ends, up to the cursor's row or
  // the last with text, whichever is lower down.
  std::vector<std::string> righe() const;
  // The same rows joined with "\n".
  std::string testo() const;
  int riga() const { return riga_; }
  // What the terminal answered (to ESC [ 6 n, where its cursor is) since
  // the last call, taken.
  std::string risposte() { return std::exchange(risposte_, {}); }
  int colonna() const { return colonna_; }

 private:
  std::vector<std::string>& cella_riga(int riga);
  void scrivi_carattere(std::string carattere);
  void unisci_segno(const std::string& segno);
  void sequenza(char finale, int numero);
  void cancella_riga(std::vector<std::string>& celle, int da) const;
  void modo_privato(char finale, std::string_view parametri);

  int colonne_;
  // One string a cell: a character with its marks, "" for a blank, and a
  // marker for a wide character's second cell.
  std::vector<std::vector<std::string>> righe_;
  int riga_ = 0, colonna_ = 0;
  bool a_capo_in_attesa_ = false;   // the last column written, not wrapped
  bool margini_automatici_ = true;  // a character past the last column wraps
  bool tiene_nascoste_ = false;     // erases leave the cells past the edge
  // The cell of the character just written, which a mark joins; -1 once
  // the cursor moved otherwise.
  int riga_scritta_ = -1, colonna_scritta_ = -1;
  int riga_salvata_ = 0, colonna_salvata_ = 0;
  std::string risposte_;
};

}  // namespace terminale
