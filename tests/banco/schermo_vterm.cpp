// The emulated terminal of libvterm: its screen layer read cell by cell,
// the rows it scrolls off kept through its scrollback callbacks (and given
// back when the window grows taller), its answers read from its output.
#include <vterm.h>

#include <cstring>
#include <utility>

#include "schermo_emulato.h"
#include "schermo_terminale.h"

namespace terminale {

namespace {

// Encodes one code point as one to four bytes, the lead byte telling the length and each later
// byte carrying six bits: 0x20AC falls in the three-byte branch and gives E2 82 AC. The value is
// not checked, so a caller must take out marks that are not characters first, as cella_di does.
std::string utf8(std::uint32_t punto) {
  std::string s;
  if (punto < 0x80) {
    s += static_cast<char>(punto);
  } else if (punto < 0x800) {
    s += static_cast<char>(0xC0 | (punto >> 6));
    s += static_cast<char>(0x80 | (punto & 0x3F));
  } else if (punto < 0x10000) {
    s += static_cast<char>(0xE0 | (punto >> 12));
    s += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (punto & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (punto >> 18));
    s += static_cast<char>(0x80 | ((punto >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (punto & 0x3F));
  }
  return s;
}

// libvterm's mark of a wide character's second cell.
constexpr std::uint32_t kSecondaVterm = 0xFFFFFFFF;

// The second-cell mark is tested before any conversion, since utf8 would turn it into four
// meaningless bytes. A blank cell, whose first code point is 0, gives "".
std::string cella_di(const VTermScreenCell& cella) {
  if (cella.chars[0] == kSecondaVterm) return kMetaLarga;
  std::string s;
  // A full cell has no closing 0, so the index is tested before the array is read.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cella.chars[i] != 0; ++i)
    s += utf8(cella.chars[i]);
  return s;
}

class SchermoVterm : public SchermoEmulato {
 public:
  SchermoVterm(int colonne, int righe)
      : vt_(vterm_new(righe, colonne)), colonne_(colonne), altezza_(righe) {
    vterm_set_utf8(vt_, 1);
    // libvterm holds `this` from here on and hands it back as `io`, so the object must stay at its
    // address; hence the deleted copies.
    vterm_output_set_callback(vt_, &SchermoVterm::uscita, this);
    schermo_ = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer to this table, not a copy of it.
    static const VTermScreenCallbacks kRichiami = [] {
      VTermScreenCallbacks r{};
      r.sb_pushline = &SchermoVterm::spingi;
      r.sb_popline = &SchermoVterm::tira;
      return r;
    }();
    vterm_screen_set_callbacks(schermo_, &kRichiami, this);
    // The screen must be reset before its first use; 1 asks for a hard reset.
    vterm_screen_reset(schermo_, 1);
  }
  // Frees the screen layer too, which belongs to vt_.
  ~SchermoVterm() override { vterm_free(vt_); }
  SchermoVterm(const SchermoVterm&) = delete;
  SchermoVterm& operator=(const SchermoVterm&) = delete;

  // libvterm 0.1.4 keeps a pending wrap across a CR or a BS that leaves
  // the cursor where it was, as in a window one column wide; xterm's clear
  // it. There a CSI C, which goes nowhere, clears it after each. And a wide
  // character written there crashes libvterm: it is told, not written.
  void ricevi(std::string_view byte) override {
    std::string dati(byte);
    if (colonne_ == 1) {
      dati.clear();
      for (std::size_t i = 0; i < byte.size(); ++i) {
        const char c = byte[i];
        const std::size_t n = lunghezza_utf8(c);
        if (n > 1 && larghezza_nel_modello(byte.substr(i, n)) == 2) {
          errore_ = "un carattere largo in una finestra di una colonna";
          // The loop's own ++i steps over the last byte: three bytes at 0 leave i at 2, then 3.
          i += n - 1;
          continue;
        }
        dati += byte[i];
        if (c == '\r' || c == '\b') dati += "\x1b[C";
      }
    }
    vterm_input_write(vt_, dati.data(), dati.size());
  }
  void ridimensiona(int colonne, int righe) override {
    colonne_ = colonne;
    altezza_ = righe;
    vterm_set_size(vt_, righe, colonne);
  }
  std::string risposte() override { return std::exchange(risposte_, ""); }

  std::vector<RigaCelle> righe() const override {
    // History first, then the live screen, so prima_dello_schermo() is the index of the screen's
    // top row. A history row keeps the width it was pushed with, whatever colonne_ is now.
    std::vector<RigaCelle> righe = storia_;
    for (int r = 0; r < altezza_; ++r) {
      RigaCelle& riga = righe.emplace_back();
      for (int c = 0; c < colonne_; ++c) {
        VTermScreenCell cella;
        vterm_screen_get_cell(schermo_, VTermPos{r, c}, &cella);
        riga.push_back(cella_di(cella));
      }
    }
    return righe;
  }
  int prima_dello_schermo() const override {
    return static_cast<int>(storia_.size());
  }
  PosizioneCursore cursore() const override {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    // libvterm counts rows from the screen's top: with 30 rows of history, its row 4 is row 34
    // here.
    return {prima_dello_schermo() + pos.row, pos.col};
  }
  int colonne() const override { return colonne_; }
  int altezza() const override { return altezza_; }
  bool riflette() const override { return false; }
  std::size_t punti_per_cella() const override {
    return VTERM_MAX_CHARS_PER_CELL;
  }
  std::unique_ptr<SchermoEmulato> nuovo(int colonne, int righe) const override {
    return std::make_unique<SchermoVterm>(colonne, righe);
  }
  std::string errore() const override { return errore_; }
  std::string nome() const override { return "libvterm"; }

 private:
  static void uscita(const char* s, std::size_t n, void* io) {
    static_cast<SchermoVterm*>(io)->risposte_.append(s, n);
  }
  static int spingi(int colonne, const VTermScreenCell* celle, void* io) {
    auto* questo = static_cast<SchermoVterm*>(io);
    // Copied, as libvterm reuses its buffer after the call. The raw cells serve tira, the text
    // below serves righe().
    questo->celle_storia_.emplace_back(celle, celle + colonne);
    RigaCelle& riga = questo->storia_.emplace_back();
    for (int c = 0; c < colonne; ++c) riga.push_back(cella_di(celle[c]));
    return 1;
  }
  // Gives back the newest row first. Kept at 80 cells and asked for 100, it gets 20 blanks; asked
  // for 60, its last 20 are lost, since the row is dropped from both stores.
  static int tira(int colonne, VTermScreenCell* celle, void* io) {
    auto* questo = static_cast<SchermoVterm*>(io);
    if (questo->storia_.empty()) return 0;
    const auto& tenute = questo->celle_storia_.back();
    for (int c = 0; c < colonne; ++c) {
      if (c < static_cast<int>(tenute.size())) {
        celle[c] = tenute[c];
      } else {
        std::memset(&celle[c], 0, sizeof celle[c]);
        // libvterm crosses the returned row by each cell's width, so a width of 0 would never
        // advance.
        celle[c].width = 1;
      }
    }
    questo->celle_storia_.pop_back();
    questo->storia_.pop_back();
    return 1;
  }

  VTerm* vt_;
  VTermScreen* schermo_;
  int colonne_, altezza_;
  std::string risposte_, errore_;
  // Pushed and popped together with celle_storia_: the two always have the same length, so tira
  // tests only this one for emptiness.
  std::vector<RigaCelle> storia_;
  std::vector<std::vector<VTermScreenCell>> celle_storia_;
};

}  // namespace

std::unique_ptr<SchermoEmulato> schermo_vterm(int colonne, int righe) {
  return std::make_unique<SchermoVterm>(colonne, righe);
}

}  // namespace terminale
