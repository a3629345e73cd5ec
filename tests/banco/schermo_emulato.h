// A terminal emulated in the test's own process, for the line editor's
// tests: bytes in, the cells it shows out, the answers it sends back (to
// ESC [ 6 n) kept for the test to read. Two of them: libvterm, which keeps
// its rows as they are on a resize and cuts them at the new width (as
// xterm does), and a model of a terminal that reflows its rows (as tmux
// does), with a fixed height and the rows scrolled off kept above it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace terminale {

// One row: a cell a string, a character with its marks; "" for a blank
// and kMetaLarga for a wide character's second cell.
using RigaCelle = std::vector<std::string>;
inline const std::string kMetaLarga(1, '\0');

// A row as text: blanks as spaces, the spaces at its end dropped.
std::string testo_della_riga(const RigaCelle& riga);

struct PosizioneCursore {
  int riga = 0;     // in righe(): the rows scrolled off come first
  int colonna = 0;  // the model may say colonne() (past the last column)
};

class SchermoEmulato {
 public:
  virtual ~SchermoEmulato() = default;
  // Applies what the terminal received (after the tty's output
  // processing: line feeds are CR LF by then).
  virtual void ricevi(std::string_view byte) = 0;
  // The window made `colonne` wide and `righe` high.
  virtual void ridimensiona(int colonne, int righe) = 0;
  // What the terminal sent back since the last call.
  virtual std::string risposte() = 0;
  // The rows scrolled off the top, oldest first, then the screen's.
  virtual std::vector<RigaCelle> righe() const = 0;
  // The first of righe() on the screen.
  virtual int prima_dello_schermo() const = 0;
  virtual PosizioneCursore cursore() const = 0;
  virtual int colonne() const = 0;
  virtual int altezza() const = 0;
  // The first row of the line (the text up to a line feed) that `riga`
  // belongs to: the row itself, on a terminal that does not reflow.
  virtual int inizio_della_riga(int riga) const { return riga; }
  // Whether a resize reflows the rows.
  virtual bool riflette() const = 0;
  // Code points a cell keeps: a character and its marks.
  virtual std::size_t punti_per_cella() const = 0;
  // What went wrong applying the bytes (a sequence it does not know), or
  // "".
  virtual std::string errore() const { return ""; }
  // A new terminal of the same kind, blank.
  virtual std::unique_ptr<SchermoEmulato> nuovo(int colonne,
                                                int righe) const = 0;
  virtual std::string nome() const = 0;
};

// libvterm, its screen and its state.
std::unique_ptr<SchermoEmulato> schermo_vterm(int colonne, int righe);
// The reflowing model.
std::unique_ptr<SchermoEmulato> schermo_riflusso(int colonne, int righe);

}  // namespace terminale
