// The terminal screen model of the end-to-end tests.
#include "schermo_terminale.h"

#include <algorithm>

namespace terminale {

namespace {

// What the second cell of a wide character holds: no character writes it.
const std::string kSecondaMeta(1, '\0');

}  // namespace

std::vector<std::string>& SchermoTerminale::cella_riga(int riga) {
  if (static_cast<int>(righe_.size()) <= riga) righe_.resize(riga + 1);
  return righe_[riga];
}

void SchermoTerminale::scrivi_carattere(std::string carattere) {
  const int larghezza = std::min(larghezza_nel_modello(carattere), colonne_);
  if (larghezza == 0) return unisci_segno(carattere);
  if (a_capo_in_attesa_) {
    ++riga_;
    colonna_ = 0;
    a_capo_in_attesa_ = false;
  }
  if (colonna_ + larghezza > colonne_) {
    // A wide character at the last column: on the next row, the last
    // cell left blank; without automatic margins, over the last cells.
    if (margini_automatici_) {
      auto& celle = cella_riga(riga_);
      if (static_cast<int>(celle.size()) > colonna_) celle[colonna_].clear();
      ++riga_;
      colonna_ = 0;
    } else {
      colonna_ = colonne_ - larghezza;
    }
  }
  auto& celle = cella_riga(riga_);
  const int fine = colonna_ + larghezza;
  if (static_cast<int>(celle.size()) < fine) celle.resize(fine);
  // A wide character partly overwritten goes whole.
  if (celle[colonna_] == kSecondaMeta && colonna_ > 0)
    celle[colonna_ - 1].clear();
  if (static_cast<int>(celle.size()) > fine && celle[fine] == kSecondaMeta)
    celle[fine].clear();
  celle[colonna_] = std::move(carattere);
  for (int c = colonna_ + 1; c < fine; ++c) celle[c] = kSecondaMeta;
  riga_scritta_ = riga_;
  colonna_scritta_ = colonna_;
  if (fine >= colonne_) {
    colonna_ = colonne_ - 1;
    a_capo_in_attesa_ = margini_automatici_;
  } else {
    colonna_ = fine;
  }
}

// A combining mark joins the character just written, or else the one
// before the cursor; at the row's start it is lost.
void SchermoTerminale::unisci_segno(const std::string& segno) {
  int riga = riga_scritta_, colonna = colonna_scritta_;
  if (riga < 0) {
    riga = riga_;
    colonna = colonna_ - 1;
    if (colonna < 0) return;
  }
  auto& celle = cella_riga(riga);
  if (static_cast<int>(celle.size()) <= colonna) celle.resize(colonna + 1);
  if (celle[colonna] == kSecondaMeta && colonna > 0) --colonna;
  // On a blank cell it shows over a space.
  std::string& cella = celle[colonna];
  cella = (cella.empty() ? std::string(" ") : cella) + segno;
}

void SchermoTerminale::sequenza(char finale, int numero) {
  const int n = std::max(numero, 1);
  a_capo_in_attesa_ = false;
  auto& celle = cella_riga(riga_);
  // Erasing from the second cell of a wide character erases it whole.
  const bool cancella = finale == 'K' || (finale == 'J' && numero != 2);
  if (cancella && colonna_ > 0 && static_cast<int>(celle.size()) > colonna_ &&
      celle[colonna_] == kSecondaMeta)
    celle[colonna_ - 1].clear();
  switch (finale) {
    case 'A': riga_ = std::max(0, riga_ - n); break;
    case 'B': riga_ += n; break;
    case 'C': colonna_ = std::min(colonne_ - 1, colonna_ + n); break;
    case 'D': colonna_ = std::max(0, colonna_ - n); break;
    case 'H': riga_ = colonna_ = 0; break;
    case 'n':
      if (numero == 6)
        risposte_ += "\x1b[" + std::to_string(riga_ + 1) + ";" +
                     std::to_string(colonna_ + 1) + "R";
      break;
    case 'K': cancella_riga(celle, numero == 2 ? 0 : colonna_); break;
    case 'J':
      if (numero == 2) {  // the whole screen
        for (auto& riga : righe_) cancella_riga(riga, 0);
        break;
      }
      cancella_riga(celle, colonna_);
      for (std::size_t r = riga_ + 1; r < righe_.size(); ++r)
        cancella_riga(righe_[r], 0);
      break;
  }
}

// CSI ? ... h or l: only automatic margins (7) are kept; bracketed paste
// and the like change nothing on the screen.
void SchermoTerminale::modo_privato(char finale, std::string_view parametri) {
  if (finale != 'h' && finale != 'l') return;
  std::size_t da = 0;
  while (da <= parametri.size()) {
    std::size_t a = std::min(parametri.find(';', da), parametri.size());
    if (parametri.substr(da, a - da) == "7") {
      margini_automatici_ = finale == 'h';
      if (!margini_automatici_) a_capo_in_attesa_ = false;
    }
    da = a + 1;
  }
}

void SchermoTerminale::ricevi(std::string_view byte) {
  for (std::size_t i = 0; i < byte.size(); ++i) {
    const auto c = static_cast<unsigned char>(byte[i]);
    const bool carattere = c >= 0x20 && c != 0x7f;
    if (!carattere) riga_scritta_ = colonna_scritta_ = -1;
    if (c == 0x1b && i + 1 < byte.size() && byte[i + 1] == '[') {
      const bool privato = i + 2 < byte.size() && byte[i + 2] == '?';
      const std::size_t inizio = i + (privato ? 3 : 2);
      // The first number, and the second (after a ';') for a move to a
      // cell.
      int numero = 0, secondo = 0;
      bool dopo_separatore = false;
      for (i = inizio; i < byte.size() && (byte[i] < 0x40 || byte[i] > 0x7e);
           ++i) {
        int& cifre = dopo_separatore ? secondo : numero;
        if (byte[i] >= '0' && byte[i] <= '9')
          cifre = cifre * 10 + (byte[i] - '0');
        else if (byte[i] == ';')
          dopo_separatore = true;
      }
      if (i >= byte.size()) break;
      if (privato) {
        modo_privato(byte[i], byte.substr(inizio, i - inizio));
      } else if (byte[i] == 'H') {
        a_capo_in_attesa_ = false;
        riga_ = std::max(numero, 1) - 1;
        colonna_ = std::min(std::max(secondo, 1), colonne_) - 1;
      } else {
        sequenza(byte[i], numero);
      }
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
      colonna_ = std::min(colonne_ - 1, (colonna_ / 8 + 1) * 8);
      a_capo_in_attesa_ = false;
    } else if (carattere) {
      // A UTF-8 character, all its bytes in one cell (two when wide).
      const std::size_t lunghezza =
          std::min(lunghezza_utf8(byte[i]), byte.size() - i);
      scrivi_carattere(std::string(byte.substr(i, lunghezza)));
      i += lunghezza - 1;
    }
  }
}

// A row erased from cell `da` to the right edge; past it too, but where
// the terminal keeps the cells it hid.
void SchermoTerminale::cancella_riga(std::vector<std::string>& celle,
                                     int da) const {
  const auto fine = tiene_nascoste_
                        ? std::min(celle.size(), std::size_t(colonne_))
                        : celle.size();
  for (std::size_t c = da; c < fine; ++c) celle[c].clear();
  while (!celle.empty() && celle.back().empty()) celle.pop_back();
}

void SchermoTerminale::taglia(int colonne) {
  // xterm (379) keeps two cells past the new edge, and drops the rest.
  if (colonne < colonne_)
    for (auto& celle : righe_)
      if (celle.size() > static_cast<std::size_t>(colonne) + 2)
        celle.resize(static_cast<std::size_t>(colonne) + 2);
  colonne_ = colonne;
  colonna_ = std::min(colonna_, colonne - 1);
  a_capo_in_attesa_ = false;
  tiene_nascoste_ = true;
  riga_scritta_ = colonna_scritta_ = -1;
}

void SchermoTerminale::ridimensiona(int colonne) {
  std::vector<std::vector<std::string>> nuove;
  int nuova_riga = riga_, nuova_colonna = colonna_;
  cella_riga(riga_);
  for (int r = 0; r < static_cast<int>(righe_.size()); ++r) {
    auto celle = righe_[r];
    while (!celle.empty() && celle.back().empty()) celle.pop_back();
    // The cursor's row keeps its cells up to the cursor.
    if (r == riga_ && static_cast<int>(celle.size()) < colonna_)
      celle.resize(colonna_);
    nuove.emplace_back();
    for (std::size_t c = 0; c <= celle.size(); ++c) {
      // A wide character that does not fit at a row's end goes whole to
      // the next row, as terminals that wrap their rows again do.
      const bool larga = c + 1 < celle.size() && celle[c + 1] == kSecondaMeta;
      const std::size_t occupa = larga ? 2 : 1;
      if (c < celle.size() &&
          nuove.back().size() + occupa > static_cast<std::size_t>(colonne) &&
          !nuove.back().empty())
        nuove.emplace_back();
      if (r == riga_ && static_cast<int>(c) == colonna_) {
        nuova_riga = static_cast<int>(nuove.size()) - 1;
        nuova_colonna = static_cast<int>(nuove.back().size());
      }
      if (c == celle.size()) break;
      nuove.back().push_back(celle[c]);
      if (larga) nuove.back().push_back(celle[++c]);
    }
    if (r == riga_ && nuova_colonna >= colonne) {
      // After a last cell that fills its row: the next row's start.
      nuove.emplace_back();
      nuova_riga = static_cast<int>(nuove.size()) - 1;
      nuova_colonna = 0;
    }
  }
  righe_ = std::move(nuove);
  riga_ = nuova_riga;
  colonna_ = nuova_colonna;
  colonne_ = colonne;
  a_capo_in_attesa_ = false;
  riga_scritta_ = colonna_scritta_ = -1;
}

std::vector<std::string> SchermoTerminale::righe() const {
  std::vector<std::string> testo;
  for (const auto& celle : righe_) {
    std::string riga;
    const std::size_t viste = std::min(celle.size(), std::size_t(colonne_));
    for (std::size_t c = 0; c < viste; ++c)
      if (celle[c] != kSecondaMeta) riga += celle[c].empty() ? " " : celle[c];
    riga.erase(riga.find_last_not_of(' ') + 1);
    testo.push_back(riga);
  }
  while (static_cast<int>(testo.size()) > riga_ + 1 && testo.back().empty())
    testo.pop_back();
  if (static_cast<int>(testo.size()) < riga_ + 1) testo.resize(riga_ + 1);
  return testo;
}

std::string SchermoTerminale::testo() const {
  std::string unito;
  for (const auto& riga : righe()) unito += riga + "\n";
  unito.pop_back();
  return unito;
}

}  // namespace terminale
