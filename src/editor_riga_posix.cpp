// The line editor of a POSIX terminal, for the search text and the strings
// typed at I: the cursor keys, Home and End, Backspace and Delete by UTF-8
// character, Ctrl-U, and the lines typed earlier in this run (Up, Down).
// Plain typing at the end of the line is echoed as the terminal's own line
// mode would echo it; any other edit redraws the line from its start,
// rows it wrapped onto included. Each character takes one column.
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "console_interna.h"
#include "terminale_posix.h"
#include "testo.h"

namespace {

// Lines typed earlier in this run, oldest first; none outlives the run.
std::vector<std::string> storia;

enum class Azione {
  inserisci, invio, indietro, cancella, sinistra, destra, inizio, fine,
  precedente, seguente, svuota, ctrl_d, nessuna
};

// The number that opens an escape sequence's parameters (ESC [ 3 ~ is 3).
int primo_parametro(std::string_view sequenza) {
  int numero = 0;
  for (char c : sequenza.substr(2)) {
    if (c < '0' || c > '9') break;
    numero = numero * 10 + (c - '0');
  }
  return numero;
}

// What a key (its bytes, as misura_tasto groups them) does here. Control
// keys the editor has no use for, and other escape sequences, do nothing.
Azione azione_di(std::string_view tasto) {
  const auto primo = static_cast<unsigned char>(tasto[0]);
  if (tasto.size() == 1) {
    switch (primo) {
      case '\r': case '\n': return Azione::invio;
      case 0x7f: case 0x08: return Azione::indietro;
      case 0x15: return Azione::svuota;  // Ctrl-U
      case 0x04: return Azione::ctrl_d;
      case 0x01: return Azione::inizio;  // Ctrl-A
      case 0x05: return Azione::fine;    // Ctrl-E
      default: return primo < 0x20 ? Azione::nessuna : Azione::inserisci;
    }
  }
  if (primo != 0x1b) return Azione::inserisci;  // a UTF-8 character
  // CSI or SS3 with its parameters; not the Linux console's ESC [ [ x.
  if (tasto.size() < 3 || (tasto[1] != '[' && tasto[1] != 'O') ||
      tasto[2] == '[')
    return Azione::nessuna;
  switch (tasto.back()) {
    case 'A': return Azione::precedente;
    case 'B': return Azione::seguente;
    case 'C': return Azione::destra;
    case 'D': return Azione::sinistra;
    case 'H': return Azione::inizio;
    case 'F': return Azione::fine;
    case '~':
      switch (primo_parametro(tasto)) {
        case 1: case 7: return Azione::inizio;
        case 4: case 8: return Azione::fine;
        case 3: return Azione::cancella;
      }
  }
  return Azione::nessuna;
}

class Editor {
 public:
  Editor()
      : colonne_(colonne_terminale()),
        inizio_(colonna_uscita() % colonne_),
        voci_(storia) {
    voci_.emplace_back();
    voce_ = voci_.size() - 1;
  }

  // Edits until Enter; the line as shown.
  std::string leggi() {
    bool ctrl_d_prima = false;
    for (;;) {
      std::string tasto;
      try {
        tasto = leggi_tasto_intero();
      } catch (const FineInput&) {
        if (testo_.empty()) throw;
        return testo_;  // a last line without its line end
      }
      const Azione azione = azione_di(tasto);
      if (azione == Azione::invio) break;
      if (azione == Azione::ctrl_d) {
        // On an empty line the end of input; typed twice after some text,
        // that text is the last line, as in the terminal's line mode.
        if (testo_.empty() || ctrl_d_prima) {
          segna_fine_input();
          if (testo_.empty()) throw FineInput{};
          return testo_;
        }
        ctrl_d_prima = true;
        continue;
      }
      ctrl_d_prima = false;
      esegui(azione, tasto);
    }
    if (cursore_ < testo_.size()) sposta(testo_.size());
    scrivi("\n");
    if (!testo_.empty() && (storia.empty() || storia.back() != testo_))
      storia.push_back(testo_);
    return testo_;
  }

 private:
  void esegui(Azione azione, const std::string& tasto) {
    switch (azione) {
      case Azione::inserisci: return inserisci(tasto);
      case Azione::indietro:
        if (cursore_ > 0) togli(prima_di(cursore_), cursore_);
        return;
      case Azione::cancella:
        if (cursore_ < testo_.size()) togli(cursore_, dopo_di(cursore_));
        return;
      case Azione::svuota: return togli(0, cursore_);
      case Azione::sinistra:
        if (cursore_ > 0) sposta(prima_di(cursore_));
        return;
      case Azione::destra:
        if (cursore_ < testo_.size()) sposta(dopo_di(cursore_));
        return;
      case Azione::inizio: return sposta(0);
      case Azione::fine: return sposta(testo_.size());
      case Azione::precedente:
        if (voce_ > 0) richiama(voce_ - 1);
        return;
      case Azione::seguente:
        if (voce_ + 1 < voci_.size()) richiama(voce_ + 1);
        return;
      default: return;
    }
  }

  // Typing at the end is echoed as it is; elsewhere the line is redrawn.
  void inserisci(const std::string& tasto) {
    testo_.insert(cursore_, tasto);
    cursore_ += tasto.size();
    if (cursore_ < testo_.size()) return ridisegna();
    caratteri_ += conta_caratteri(tasto);
    scrivi(tasto);
    riga_ = riga_alla_fine();
  }

  void togli(std::size_t da, std::size_t a) {
    if (da == a) return;
    testo_.erase(da, a - da);
    cursore_ = da;
    ridisegna();
  }

  void sposta(std::size_t dove) {
    std::string uscita;
    vai_a(dove, uscita);
    cursore_ = dove;
    scrivi(uscita);
  }

  // Another line of the history in place of this one, whose edits are
  // kept while the editor lasts.
  void richiama(std::size_t voce) {
    voci_[voce_] = testo_;
    voce_ = voce;
    testo_ = voci_[voce_];
    cursore_ = testo_.size();
    ridisegna();
  }

  std::size_t dopo_di(std::size_t i) const {
    const auto* p = reinterpret_cast<const unsigned char*>(testo_.data());
    std::size_t lunghezza = sequenza_utf8(p + i, testo_.size() - i);
    return i + (lunghezza ? lunghezza : 1);
  }

  std::size_t prima_di(std::size_t i) const {
    const auto* p = reinterpret_cast<const unsigned char*>(testo_.data());
    for (std::size_t indietro = 2; indietro <= 4 && indietro <= i; ++indietro)
      if (sequenza_utf8(p + i - indietro, indietro) == indietro)
        return i - indietro;
    return i - 1;
  }

  // The screen cell before the character at byte `i`, counted along the
  // rows from the start of the row the line starts on.
  std::size_t cella(std::size_t i) const {
    if (i == testo_.size()) return inizio_ + caratteri_;
    return inizio_ + conta_caratteri(std::string_view(testo_).substr(0, i));
  }

  // The cursor's row after the whole line was written: a line that ends
  // at the right margin leaves it on its last row, waiting to wrap.
  int riga_alla_fine() const {
    const std::size_t fine = cella(testo_.size());
    const std::size_t righe = fine / colonne_;
    return static_cast<int>(fine > 0 && fine % colonne_ == 0 ? righe - 1
                                                             : righe);
  }

  // Appends to `uscita` what takes the cursor to byte `i` of the line.
  void vai_a(std::size_t i, std::string& uscita) {
    const std::size_t dove = cella(i);
    if (i == testo_.size() && i > 0 && dove % colonne_ == 0) {
      // Past the last column: writing the last character again leaves the
      // cursor there, as typing it did.
      const std::size_t ultimo = prima_di(i);
      vai_a(ultimo, uscita);
      uscita += testo_.substr(ultimo);
      riga_ = riga_alla_fine();
      return;
    }
    vai_alla_cella(dove, uscita);
  }

  // Appends to `uscita` what takes the cursor to screen cell `dove`.
  void vai_alla_cella(std::size_t dove, std::string& uscita) {
    const int riga = static_cast<int>(dove / colonne_);
    const int colonna = static_cast<int>(dove % colonne_);
    uscita += '\r';
    if (riga < riga_) uscita += sequenza_csi(riga_ - riga, 'A');
    if (riga > riga_) uscita += sequenza_csi(riga - riga_, 'B');
    if (colonna > 0) uscita += sequenza_csi(colonna, 'C');
    riga_ = riga;
  }

  // Erases the line from its start to the end of the screen and writes
  // it again, then puts the cursor back.
  void ridisegna() {
    std::string uscita;
    vai_alla_cella(inizio_, uscita);
    colonne_ = colonne_terminale();
    caratteri_ = conta_caratteri(testo_);
    uscita += "\x1b[J";
    uscita += testo_;
    riga_ = riga_alla_fine();
    if (cursore_ < testo_.size()) vai_a(cursore_, uscita);
    scrivi(uscita);
  }

  int colonne_;
  int inizio_;          // the column the line starts at
  std::string testo_;
  std::size_t cursore_ = 0;  // a byte of testo_
  std::size_t caratteri_ = 0;  // in testo_, kept as it is typed
  int riga_ = 0;        // the cursor's row, from the line's first
  std::vector<std::string> voci_;  // the history and this line
  std::size_t voce_;
};

}  // namespace

std::optional<std::string> leggi_riga_modificabile() {
  if (!editor_possibile()) return std::nullopt;
  ModoPerLettura grezzo(ModoTerminale::grezzo);
  return Editor().leggi();
}
