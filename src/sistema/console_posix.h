// The POSIX terminal's one owner, shared by the console's _posix files: its
// modes, the events its signals bring, the row the output stands on, the
// status line and the lines typed in this run.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor_riga.h"

// The terminal's modes: as found at start (the user's, and a line read's
// when the program has no editor), quiet (without echo, while the program
// works: keys typed ahead wait unseen for the next read) and raw (keys one
// by one, unechoed, while a read takes them).
enum class ModoTerminale { originale, quieto, grezzo };

struct Terminale {
  // --- The modes (signal handlers read these) ---
  struct termios modi_originali {};
  // Standard input is a terminal whose modes the program takes.
  volatile sig_atomic_t ingresso_terminale = 0;
  volatile sig_atomic_t modo = static_cast<int>(ModoTerminale::originale);
  // Standard output is a terminal that takes control sequences (TERM set,
  // and not "dumb"): the clear-screen and the status line are for it, and
  // with `ingresso_terminale` the editor and bracketed paste.
  bool accetta_sequenze = false;
  // Bracketed paste is on (while the program's own modes are).
  volatile sig_atomic_t incolla_acceso = 0;

  // --- Events: set by the handlers of SIGWINCH and SIGCONT, which also
  // write a byte to `sveglia`, so that a read waiting on it wakes; taken
  // by risveglio() ---
  int sveglia[2] = {-1, -1};
  volatile sig_atomic_t ridimensionato = 0;
  volatile sig_atomic_t ripreso = 0;
  // What the terminal does with its rows on a resize: supposed at the
  // start from what it says of itself, then as a resize showed it.
  Ridisposizione ridisposizione = Ridisposizione::sconosciuta;
  // It answered where its cursor is, or did not in time (asked no more).
  bool posizione_senza_risposta = false;

  // --- The screen (schermo_posix.cpp) ---
  // What the program wrote on the screen since it last cleared it (its
  // last rows: a screen's worth), and whether the screen still shows it (a
  // shell writes its lines after a stop).
  std::string schermo;
  bool schermo_noto = false;
  // What the program wrote on the row the output stands on, from its
  // start (at most a row's worth of program text: the prompts are short).
  std::string testo_riga_schermo;
  // The window's width when a resize was last seen to.
  int colonne = 0;
  // The rows since the clear, as a terminal that cuts its rows has them:
  // the text of each, and where the output stands.
  std::vector<std::string> righe_schermo;
  int riga_schermo = 0;
  int colonna = 0;
  bool a_capo_in_attesa = false;

  // --- The status line (Ctrl-Z's and the fatal signals' handlers take it
  // away with the bytes made ready here) ---
  volatile sig_atomic_t stato_mostrato = 0;
  // Standard output is a terminal, and the cursor stands after text on
  // its row (the handlers of the fatal signals end that row).
  bool uscita_terminale = false;
  volatile sig_atomic_t riga_schermo_aperta = 0;
  // Taken away by a handler, or the window resized, since it was drawn.
  volatile sig_atomic_t stato_da_ridisegnare = 0;
  int inizio_stato = 0;  // the column it starts at
  char cancella_stato[32] = {};
  std::size_t cancella_stato_lunghezza = 0;

  // --- The lines typed in this run, oldest first, for Up and Down; the
  // texts killed in them, for Ctrl-Y ---
  std::vector<std::string> storia;
  Tagliati tagliati;
};

extern Terminale tty;

// The mode a read wants, for as long as it lives; the mode before comes
// back when it ends, so nested ones change nothing.
class ModoPerLettura {
 public:
  explicit ModoPerLettura(ModoTerminale modo);
  ~ModoPerLettura();
  ModoPerLettura(const ModoPerLettura&) = delete;
  ModoPerLettura& operator=(const ModoPerLettura&) = delete;

 private:
  ModoTerminale precedente_;
};

// What a resize or a continue showed, kept for the run: what the terminal
// does with its rows, whether it answers where its cursor is; and a resize
// that came before a line read began, which matters no more.
void ridisposizione_vista(Ridisposizione ridisposizione);
void posizione_senza_risposta();
void dimentica_ridimensionamento();

// The signals whose handlers write to the terminal (Ctrl-Z, the fatal
// ones, resize, continue): held back (SegnaliRimandati) while something is
// drawn that must be drawn whole before any of them runs.
const sigset_t& segnali_del_terminale();

// Writes all of `dati` to standard output with write(2), unbuffered, for
// the signal handlers alone (and the modes they set): safe in a handler. What
// cannot be written is given up on: only a terminal in the program's own modes
// is written so, and a terminal that fails a write has gone away, which the
// next read tells.
void scrivi_al_terminale(const char* dati, std::size_t n);

// The bytes that woke a read taken from the pipe; the events stay set.
void svuota_sveglia();
