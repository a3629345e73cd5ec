// The terminal screen model of the end-to-end tests.
#include "schermo_terminale.h"

#include <algorithm>

namespace terminale {

// Rows come into being only when touched here, since moving the cursor down adds none. The
// reference holds until righe_ next changes size.
std::vector<std::string>& SchermoTerminale::cella_riga(int riga) {
  if (static_cast<int>(righe_.size()) <= riga) righe_.resize(riga + 1);
  return righe_[riga];
}

void SchermoTerminale::scrivi_carattere(std::string carattere) {
  // A character written in the last column leaves the cursor there with the wrap pending. With 80
  // columns, the 80th character stays on its row and only an 81st moves to column 0 of the next,
  // so a full row followed by "\n" leaves no blank row.
  if (a_capo_in_attesa_) {
    ++riga_;
    colonna_ = 0;
    a_capo_in_attesa_ = false;
  }
  auto& celle = cella_riga(riga_);
  // Cells skipped over stay empty strings, which righe() shows as spaces.
  if (static_cast<int>(celle.size()) <= colonna_) celle.resize(colonna_ + 1);
  celle[colonna_] = std::move(carattere);
  if (colonna_ == colonne_ - 1)
    a_capo_in_attesa_ = true;
  else
    ++colonna_;
}

void SchermoTerminale::sequenza(char finale, int numero) {
  // A missing or zero count moves by one. J tests numero itself, because there 0 and 2 mean
  // different erasures.
  const int n = std::max(numero, 1);
  a_capo_in_attesa_ = false;
  auto& celle = cella_riga(riga_);
  switch (finale) {
    case 'A': riga_ = std::max(0, riga_ - n); break;
    case 'B': riga_ += n; break;
    case 'C': colonna_ = std::min(colonne_ - 1, colonna_ + n); break;
    case 'D': colonna_ = std::max(0, colonna_ - n); break;
    case 'H': riga_ = colonna_ = 0; break;
    case 'K':
      if (static_cast<int>(celle.size()) > colonna_) celle.resize(colonna_);
      break;
    case 'J':
      if (numero == 2) {  // the whole screen: here, everything
        righe_.clear();
        break;
      }
      if (static_cast<int>(celle.size()) > colonna_) celle.resize(colonna_);
      righe_.resize(riga_ + 1);
      break;
  }
}

void SchermoTerminale::ricevi(std::string_view byte) {
  for (std::size_t i = 0; i < byte.size(); ++i) {
    const auto c = static_cast<unsigned char>(byte[i]);
    if (c == 0x1b && i + 1 < byte.size() && byte[i + 1] == '[') {
      int numero = 0;
      // Stops on the final byte, which the outer loop then steps past: "\x1b[2J" calls
      // sequenza('J', 2). A sequence cut short by the end of byte is dropped, with nothing kept
      // for the next call.
      for (i += 2; i < byte.size() && (byte[i] < 0x40 || byte[i] > 0x7e); ++i)
        if (byte[i] >= '0' && byte[i] <= '9')
          numero = numero * 10 + (byte[i] - '0');
      if (i < byte.size()) sequenza(byte[i], numero);
    } else if (c == 0x1b && i + 1 < byte.size()) {
      ++i;
      if (byte[i] == '7') {
        riga_salvata_ = riga_;
        colonna_salvata_ = colonna_;
      } else if (byte[i] == '8') {
        riga_ = riga_salvata_;
        colonna_ = colonna_salvata_;
        a_capo_in_attesa_ = false;
      }
    } else if (c == '\r') {
      colonna_ = 0;
      a_capo_in_attesa_ = false;
    } else if (c == '\n') {
      ++riga_;
      a_capo_in_attesa_ = false;
    } else if (c == '\b') {
      colonna_ = std::max(0, colonna_ - 1);
      a_capo_in_attesa_ = false;
    } else if (c == '\t') {
      // Moves to the next multiple of 8 without writing cells: column 3 goes to 8, column 8 to 16,
      // and 75 of 80 columns stops at 79.
      colonna_ = std::min(colonne_ - 1, (colonna_ / 8 + 1) * 8);
      a_capo_in_attesa_ = false;
    } else if (c >= 0x20 && c != 0x7f) {
      // A UTF-8 character takes one cell with all its bytes.
      std::size_t lunghezza =
          c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      lunghezza = std::min(lunghezza, byte.size() - i);
      scrivi_carattere(std::string(byte.substr(i, lunghezza)));
      i += lunghezza - 1;
    }
  }
}

void SchermoTerminale::ridimensiona(int colonne) {
  std::vector<std::vector<std::string>> nuove;
  int nuova_riga = riga_, nuova_colonna = colonna_;
  // The cursor's row must exist, or the loop would never reach it to compute its new position.
  cella_riga(riga_);
  for (int r = 0; r < static_cast<int>(righe_.size()); ++r) {
    auto celle = righe_[r];
    while (!celle.empty() && celle.back().empty()) celle.pop_back();
    const int inizio = static_cast<int>(nuove.size());
    // With 10 columns, 25 cells become pieces of 10, 10 and 5. Testing da == 0 keeps an empty row
    // as one row.
    for (std::size_t da = 0; da == 0 || da < celle.size(); da += colonne)
      nuove.emplace_back(celle.begin() + std::min(da, celle.size()),
                         celle.begin() + std::min(da + colonne, celle.size()));
    if (r == riga_) {
      nuova_riga = inizio + colonna_ / colonne;
      nuova_colonna = colonna_ % colonne;
    }
  }
  righe_ = std::move(nuove);
  riga_ = nuova_riga;
  colonna_ = nuova_colonna;
  colonne_ = colonne;
  a_capo_in_attesa_ = false;
}

std::vector<std::string> SchermoTerminale::righe() const {
  std::vector<std::string> testo;
  for (const auto& celle : righe_) {
    std::string riga;
    for (const auto& cella : celle) riga += cella.empty() ? " " : cella;
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
    riga.erase(riga.find_last_not_of(' ') + 1);
    testo.push_back(riga);
  }
  // Blank rows are dropped only below the cursor, so the result shows how far down it stands.
  while (static_cast<int>(testo.size()) > riga_ + 1 && testo.back().empty())
    testo.pop_back();
  if (static_cast<int>(testo.size()) < riga_ + 1) testo.resize(riga_ + 1);
  return testo;
}

std::string SchermoTerminale::testo() const {
  std::string unito;
  for (const auto& riga : righe()) unito += riga + "\n";
  // righe() returns at least the cursor's row, so there is a final newline to remove.
  unito.pop_back();
  return unito;
}

}  // namespace terminale
