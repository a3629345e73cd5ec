// The model of a terminal that reflows its rows on a resize, as tmux does:
// a fixed height, the rows scrolled off kept above the screen (unbounded),
// each row marked when it wrapped into the next, so that a resize joins the
// rows of a line and wraps them again at the new width. What tmux does and
// the model copies:
//   - the cursor past the last column (after a character written there)
//     stays on that row, at colonne(), until the next character wraps it;
//     ESC [ 6 n then answers colonne() + 1;
//   - on a reflow the cursor keeps its row on the screen, the rows above
//     going to the history; and when the line it stands after fits the new
//     width exactly, it stays at the end of that row (past the last
//     column) rather than going to the start of a new one;
//   - a taller window pulls rows back from the history; a shorter one drops
//     the blank rows below the cursor first, then pushes rows off the top;
//   - ESC [ 2 J scrolls what the screen shows into the history (tmux's
//     scroll-on-clear), ESC [ 3 J clears the history.
// Characters take the columns of larghezza_nel_modello. A sequence the
// model does not know is told by errore(), not ignored.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "schermo_emulato.h"
#include "schermo_terminale.h"

namespace terminale {

namespace {

struct Riga {
  RigaCelle celle;
  bool continua = false;  // wrapped into the next row
};

bool vuota(const Riga& riga) {
  return std::all_of(riga.celle.begin(), riga.celle.end(),
                     [](const std::string& c) { return c.empty(); });
}

class SchermoRiflusso : public SchermoEmulato {
 public:
  SchermoRiflusso(int colonne, int righe)
      : righe_(righe), colonne_(colonne), altezza_(righe) {}

  void ricevi(std::string_view byte) override;
  void ridimensiona(int colonne, int righe) override;
  std::string risposte() override { return std::exchange(risposte_, ""); }
  std::vector<RigaCelle> righe() const override {
    std::vector<RigaCelle> righe;
    for (const Riga& riga : righe_) {
      righe.push_back(riga.celle);
      righe.back().resize(std::max<std::size_t>(righe.back().size(), colonne_));
    }
    return righe;
  }
  int prima_dello_schermo() const override { return alto_; }
  PosizioneCursore cursore() const override { return {riga_, colonna_}; }
  int colonne() const override { return colonne_; }
  int altezza() const override { return altezza_; }
  int inizio_della_riga(int riga) const override {
    while (riga > 0 && righe_[riga - 1].continua) --riga;
    return riga;
  }
  bool riflette() const override { return true; }
  std::size_t punti_per_cella() const override { return 64; }
  std::string errore() const override { return errore_; }
  std::unique_ptr<SchermoEmulato> nuovo(int colonne, int righe) const override {
    return std::make_unique<SchermoRiflusso>(colonne, righe);
  }
  std::string nome() const override { return "riflusso"; }

 private:
  std::string& cella(int riga, int colonna) {
    RigaCelle& celle = righe_[riga].celle;
    if (static_cast<int>(celle.size()) <= colonna) celle.resize(colonna + 1);
    return celle[colonna];
  }
  // Blanks cells [da, a) of a row, with the halves of wide characters cut.
  void cancella(int riga, int da, int a);
  void a_capo();
  void scrivi(const std::string& carattere);
  void segno(const std::string& segno);
  void csi(char privato, const std::vector<int>& numeri, char finale);
  int ultima_riga() const;

  std::vector<Riga> righe_;  // always alto_ + altezza_ of them
  int alto_ = 0;             // the screen's first row
  int colonne_, altezza_;
  int riga_ = 0, colonna_ = 0;  // colonna_ == colonne_: past the last
  int riga_scritta_ = -1, colonna_scritta_ = -1;  // the cell a mark joins
  int riga_salvata_ = 0, colonna_salvata_ = 0;    // on the screen
  bool margini_ = true;
  std::string resto_;  // a sequence or a character cut short
  std::string risposte_, errore_;
};

void SchermoRiflusso::cancella(int riga, int da, int a) {
  RigaCelle& celle = righe_[riga].celle;
  a = std::min(a, static_cast<int>(celle.size()));
  if (da >= a) return;
  if (da > 0 && celle[da] == kMetaLarga) celle[da - 1].clear();
  if (a < static_cast<int>(celle.size()) && celle[a] == kMetaLarga)
    celle[a].clear();
  for (int c = da; c < a; ++c) celle[c].clear();
}

void SchermoRiflusso::a_capo() {
  if (riga_ == alto_ + altezza_ - 1) {
    ++alto_;
    righe_.emplace_back();
  }
  ++riga_;
}

void SchermoRiflusso::scrivi(const std::string& carattere) {
  int larghezza = larghezza_nel_modello(carattere);
  if (larghezza == 0) return segno(carattere);
  larghezza = std::min(larghezza, colonne_);
  if (colonna_ + larghezza > colonne_) {
    if (margini_) {
      cancella(riga_, colonna_, colonne_);
      righe_[riga_].continua = true;
      a_capo();
      colonna_ = 0;
    } else {
      colonna_ = colonne_ - larghezza;
    }
  }
  cella(riga_, colonna_ + larghezza - 1);
  cancella(riga_, colonna_, colonna_ + larghezza);
  cella(riga_, colonna_) = carattere;
  for (int c = 1; c < larghezza; ++c) cella(riga_, colonna_ + c) = kMetaLarga;
  riga_scritta_ = riga_;
  colonna_scritta_ = colonna_;
  colonna_ += larghezza;
  if (!margini_ && colonna_ == colonne_) colonna_ = colonne_ - 1;
}

// A mark joins the character just written, or else the cell before the
// cursor; at a row's start it is lost.
void SchermoRiflusso::segno(const std::string& segno) {
  int riga = riga_scritta_, colonna = colonna_scritta_;
  if (riga < 0) {
    riga = riga_;
    colonna = std::min(colonna_, colonne_) - 1;
    if (colonna < 0) return;
  }
  if (cella(riga, colonna) == kMetaLarga && colonna > 0) --colonna;
  std::string& c = cella(riga, colonna);
  c = (c.empty() ? std::string(" ") : c) + segno;
}

void SchermoRiflusso::csi(char privato, const std::vector<int>& numeri,
                          char finale) {
  const int p0 = numeri.empty() ? 0 : numeri[0];
  const int p1 = numeri.size() > 1 ? numeri[1] : 0;
  const int n = std::max(1, p0);
  const int fondo = alto_ + altezza_ - 1;
  if (privato == '?') {
    if (finale != 'h' && finale != 'l') {
      errore_ = std::string("sequenza non modellata: CSI ? ") + finale;
      return;
    }
    for (int modo : numeri) {
      if (modo == 7) {
        margini_ = finale == 'h';
        if (!margini_) colonna_ = std::min(colonna_, colonne_ - 1);
      } else if (modo != 25 && modo != 2004) {
        errore_ = "modo non modellato: CSI ? " + std::to_string(modo) + finale;
      }
    }
    return;
  }
  if (privato != 0) {
    errore_ = std::string("sequenza non modellata: CSI ") + privato + finale;
    return;
  }
  switch (finale) {
    case 'A': riga_ = std::max(alto_, riga_ - n); break;
    case 'B': riga_ = std::min(fondo, riga_ + n); break;
    case 'C': colonna_ = std::min(colonne_ - 1, colonna_ + n); break;
    case 'D': colonna_ = std::max(0, colonna_ - n); break;
    case 'E':
      riga_ = std::min(fondo, riga_ + n);
      colonna_ = 0;
      break;
    case 'F':
      riga_ = std::max(alto_, riga_ - n);
      colonna_ = 0;
      break;
    case 'G':
    case '`': colonna_ = std::min(colonne_ - 1, n - 1); break;
    case 'd': riga_ = alto_ + std::min(altezza_ - 1, n - 1); break;
    case 'H':
    case 'f':
      riga_ = alto_ + std::min(altezza_ - 1, std::max(1, p0) - 1);
      colonna_ = std::min(colonne_ - 1, std::max(1, p1) - 1);
      break;
    case 'K': {
      const int c = std::min(colonna_, colonne_);
      if (p0 == 0) cancella(riga_, c, colonne_);
      if (p0 == 1) cancella(riga_, 0, std::min(c + 1, colonne_));
      if (p0 == 2) cancella(riga_, 0, colonne_);
      break;
    }
    case 'J':
      if (p0 == 0) {
        cancella(riga_, std::min(colonna_, colonne_), colonne_);
        righe_[riga_].continua = false;
        for (int r = riga_ + 1; r <= fondo; ++r) righe_[r] = Riga{};
      } else if (p0 == 1) {
        for (int r = alto_; r < riga_; ++r) righe_[r] = Riga{};
        cancella(riga_, 0, std::min(colonna_ + 1, colonne_));
      } else if (p0 == 2) {
        int usate = 0;
        for (int r = alto_; r <= fondo; ++r)
          if (!vuota(righe_[r])) usate = r - alto_ + 1;
        for (int i = 0; i < usate; ++i) righe_.emplace_back();
        alto_ += usate;
        riga_ += usate;
        riga_scritta_ = -1;
      } else if (p0 == 3) {
        righe_.erase(righe_.begin(), righe_.begin() + alto_);
        riga_ -= alto_;
        alto_ = 0;
        riga_scritta_ = -1;
      }
      break;
    case 'X': cancella(riga_, colonna_, colonna_ + n); break;
    case 'P': {
      RigaCelle& celle = righe_[riga_].celle;
      const int c = std::min(colonna_, colonne_ - 1);
      cancella(riga_, c, c);  // a wide character cut at the cursor
      if (c < static_cast<int>(celle.size()))
        celle.erase(
            celle.begin() + c,
            celle.begin() + std::min(static_cast<int>(celle.size()), c + n));
      break;
    }
    case '@': {
      RigaCelle& celle = righe_[riga_].celle;
      const int c = std::min(colonna_, colonne_ - 1);
      cella(riga_, c);
      celle.insert(celle.begin() + c, n, std::string());
      if (static_cast<int>(celle.size()) > colonne_) celle.resize(colonne_);
      break;
    }
    case 'm': break;  // colours change no cell's text
    case 'n':
      if (p0 == 6)
        risposte_ += "\x1b[" + std::to_string(riga_ - alto_ + 1) + ";" +
                     std::to_string(colonna_ + 1) + "R";
      else if (p0 == 5)
        risposte_ += "\x1b[0n";
      break;
    case 's':
      riga_salvata_ = riga_ - alto_;
      colonna_salvata_ = colonna_;
      break;
    case 'u':
      riga_ = alto_ + riga_salvata_;
      colonna_ = std::min(colonna_salvata_, colonne_ - 1);
      break;
    default: errore_ = std::string("sequenza non modellata: CSI ") + finale;
  }
  if (finale != 'm' && finale != 'n') riga_scritta_ = -1;
}

void SchermoRiflusso::ricevi(std::string_view byte) {
  const std::string dati = std::exchange(resto_, "") + std::string(byte);
  for (std::size_t i = 0; i < dati.size(); ++i) {
    const auto c = static_cast<unsigned char>(dati[i]);
    if (c >= 0x20 && c != 0x7f) {
      const std::size_t lunghezza = lunghezza_utf8(dati[i]);
      if (i + lunghezza > dati.size()) {
        resto_ = dati.substr(i);
        return;
      }
      scrivi(dati.substr(i, lunghezza));
      i += lunghezza - 1;
      continue;
    }
    riga_scritta_ = -1;
    if (c == 0x1b) {
      if (i + 1 >= dati.size()) {
        resto_ = dati.substr(i);
        return;
      }
      const char dopo = dati[i + 1];
      if (dopo == '7') {
        riga_salvata_ = riga_ - alto_;
        colonna_salvata_ = colonna_;
        ++i;
      } else if (dopo == '8') {
        riga_ = alto_ + riga_salvata_;
        colonna_ = std::min(colonna_salvata_, colonne_ - 1);
        ++i;
      } else if (dopo == '[') {
        std::size_t j = i + 2;
        char privato = 0;
        if (j < dati.size() &&
            std::string_view("?<=>").find(dati[j]) != std::string_view::npos)
          privato = dati[j++];
        std::vector<int> numeri;
        bool numero = false;
        for (; j < dati.size() && dati[j] >= 0x20 && dati[j] < 0x40; ++j) {
          if (dati[j] >= '0' && dati[j] <= '9') {
            if (!numero) numeri.push_back(0);
            numero = true;
            numeri.back() =
                std::min(numeri.back() * 10 + (dati[j] - '0'), 100000);
          } else if (dati[j] == ';') {
            if (!numero) numeri.push_back(0);
            numero = false;
          } else {
            errore_ = "sequenza non modellata: CSI con intermedi";
          }
        }
        if (j >= dati.size()) {
          resto_ = dati.substr(i);
          return;
        }
        csi(privato, numeri, dati[j]);
        i = j;
      } else {
        errore_ = std::string("sequenza non modellata: ESC ") + dopo;
        ++i;
      }
    } else if (c == '\r') {
      colonna_ = 0;
    } else if (c == '\n') {
      a_capo();
    } else if (c == '\b') {
      colonna_ = std::max(0, colonna_ - 1);
    } else if (c == '\t') {
      const int da = std::min(colonna_, colonne_ - 1);
      colonna_ = std::min(colonne_ - 1, (da / 8 + 1) * 8);
    } else if (c != 0x07) {
      errore_ = "carattere di controllo non modellato: " + std::to_string(c);
    }
  }
}

int SchermoRiflusso::ultima_riga() const {
  int ultima = riga_;
  for (int r = static_cast<int>(righe_.size()) - 1; r > ultima; --r)
    if (!vuota(righe_[r]) || righe_[r].continua) return r;
  return ultima;
}

void SchermoRiflusso::ridimensiona(int colonne, int righe) {
  std::vector<Riga> nuove;
  int nuova_riga = 0, nuova_colonna = 0;
  const int ultima = ultima_riga();
  for (int r = 0; r <= ultima;) {
    int e = r;
    while (e < ultima && righe_[e].continua) ++e;
    // The line's cells, each wrapped row as wide as the old window.
    RigaCelle celle;
    int cursore = -1;
    for (int k = r; k <= e; ++k) {
      RigaCelle riga = righe_[k].celle;
      if (k < e) riga.resize(colonne_);
      if (k == riga_) cursore = static_cast<int>(celle.size()) + colonna_;
      celle.insert(celle.end(), riga.begin(), riga.end());
    }
    while (!celle.empty() && celle.back().empty()) celle.pop_back();
    const int n = static_cast<int>(celle.size());
    // Wrapped again.
    nuove.emplace_back();
    int colonna = 0;
    const auto posto = [&](int larghezza) {
      if (colonna + larghezza > colonne) {
        nuove.back().celle.resize(colonne);
        nuove.back().continua = true;
        nuove.emplace_back();
        colonna = 0;
      }
    };
    for (int i = 0; i < n; ++i) {
      int larghezza = i + 1 < n && celle[i + 1] == kMetaLarga ? 2 : 1;
      if (larghezza > colonne) larghezza = 1;
      std::string testo = celle[i] == kMetaLarga ? "" : celle[i];
      posto(larghezza);
      if (i == cursore) {
        nuova_riga = static_cast<int>(nuove.size()) - 1;
        nuova_colonna = colonna;
      }
      nuove.back().celle.push_back(std::move(testo));
      if (larghezza == 2) {
        nuove.back().celle.push_back(kMetaLarga);
        if (i + 1 == cursore) {
          nuova_riga = static_cast<int>(nuove.size()) - 1;
          nuova_colonna = colonna + 1;
        }
        ++i;
      }
      colonna += larghezza;
    }
    if (cursore >= n) {
      // tmux's way: a cursor at or past the end of the line's text goes
      // to its end (seen with tmux 3.3a: after a tab alone the cursor is at
      // column 0 once the window is narrower than the tab's columns), past
      // the last column of the row the line fills exactly.
      nuova_colonna = n > 0 && colonna == colonne ? colonne : colonna;
      nuova_riga = static_cast<int>(nuove.size()) - 1;
    }
    r = e + 1;
  }
  // The cursor keeps its row on the screen, then the height changes.
  int sullo_schermo = std::min(riga_ - alto_, altezza_ - 1);
  alto_ = std::max(0, nuova_riga - sullo_schermo);
  sullo_schermo = nuova_riga - alto_;
  if (righe > altezza_) {
    const int tirate = std::min(alto_, righe - altezza_);
    alto_ -= tirate;
  } else if (righe < altezza_ && sullo_schermo >= righe) {
    alto_ += sullo_schermo - righe + 1;
  }
  // What is below the cursor fits, as far as it can.
  const int sotto = static_cast<int>(nuove.size()) - alto_;
  if (sotto > righe) alto_ = std::min(nuova_riga, alto_ + sotto - righe);
  nuove.resize(std::max<std::size_t>(nuove.size(), alto_ + righe));
  nuove.resize(alto_ + righe);
  righe_ = std::move(nuove);
  riga_ = nuova_riga;
  colonna_ = nuova_colonna;
  colonne_ = colonne;
  altezza_ = righe;
  riga_scritta_ = -1;
  riga_salvata_ = std::min(riga_salvata_, altezza_ - 1);
}

}  // namespace

std::string testo_della_riga(const RigaCelle& riga) {
  std::string testo;
  for (const auto& cella : riga)
    if (cella != kMetaLarga) testo += cella.empty() ? " " : cella;
  testo.erase(testo.find_last_not_of(' ') + 1);
  return testo;
}

std::unique_ptr<SchermoEmulato> schermo_riflusso(int colonne, int righe) {
  return std::make_unique<SchermoRiflusso>(colonne, righe);
}

}  // namespace terminale
