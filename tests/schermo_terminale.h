// A small model of a terminal's screen, for tests that check what the user
// sees rather than the bytes: the text the program wrote, cursor moves and
// erasures applied, lines wrapped at the right margin as a terminal wraps
// them (a line that fills the last column waits there for the next
// character). Only what the program uses: CR, LF, BS, TAB, ESC 7, ESC 8,
// CSI A B C D H J K and 2J; the rows are unbounded, so that nothing
// scrolls away.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace terminale {

class SchermoTerminale {
 public:
  explicit SchermoTerminale(int colonne) : colonne_(colonne) {}

  // Applies what the terminal received.
  void ricevi(std::string_view byte);
  // The window made `colonne` wide. Lines longer than that are wrapped
  // again, the cursor's with it, as terminals that reflow their lines
  // (tmux, VTE, kitty) do.
  void ridimensiona(int colonne);

  // The rows, without the spaces at their ends, up to the cursor's row or
  // the last with text, whichever is lower down.
  std::vector<std::string> righe() const;
  // The same rows joined with "\n".
  std::string testo() const;
  int riga() const { return riga_; }
  int colonna() const { return colonna_; }

 private:
  std::vector<std::string>& cella_riga(int riga);
  void scrivi_carattere(std::string carattere);
  void sequenza(char finale, int numero);

  int colonne_;
  std::vector<std::vector<std::string>> righe_;  // one string a cell
  int riga_ = 0, colonna_ = 0;
  bool a_capo_in_attesa_ = false;  // the last column written, not wrapped
  int riga_salvata_ = 0, colonna_salvata_ = 0;
};

}  // namespace terminale
