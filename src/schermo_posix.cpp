// What the program writes to a POSIX terminal, and the row it leaves the
// output on: kept as text, so that the row can be drawn again after a stop
// and the status line and the editor know the column they start at.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "console.h"
#include "console_interna.h"
#include "terminale_posix.h"

namespace {

// The program's rows are its prompts, far shorter than this; a row longer
// is kept up to here.
constexpr std::size_t kMassimoRiga = 4096;
// A screen's text is a few rows; past this only its last rows are kept,
// which is all a redraw shows.
constexpr std::size_t kMassimoSchermo = 64 * 1024;

// What is kept of the screen: its text since the clear, its row now.
void tieni(std::string_view testo) {
  tty.schermo.append(testo);
  if (tty.schermo.size() > kMassimoSchermo) {
    const std::size_t a_capo =
        tty.schermo.find('\n', tty.schermo.size() - kMassimoSchermo / 2);
    tty.schermo.erase(
        0, a_capo == std::string::npos ? tty.schermo.size() : a_capo + 1);
  }
  const std::size_t a_capo = testo.find_last_of("\r\n");
  if (a_capo != std::string_view::npos) {
    tty.riga_corrente.clear();
    testo.remove_prefix(a_capo + 1);
  }
  const std::size_t spazio = kMassimoRiga - tty.riga_corrente.size();
  tty.riga_corrente.append(testo.substr(0, spazio));
}

}  // namespace

void scrivi(std::string_view testo) {
  // What is written after a continue is written where the shell left the
  // cursor: the row need not be drawn again for a stop before it.
  tty.ripreso = 0;
  if (std::fwrite(testo.data(), 1, testo.size(), stdout) != testo.size())
    uscita_non_scrivibile(errno);
  tieni(testo);
}

void pulisci_schermo() {
  if (!tty.capace) return;
  scrivi("\x1b[H\x1b[2J");
  tty.schermo.clear();
  tty.riga_corrente.clear();
  tty.schermo_noto = true;
}

void riga_finita(std::string_view riga) { tieni(riga); }

std::string_view sopra_la_riga() {
  std::string_view schermo = tty.schermo;
  return schermo.substr(
      0, schermo.size() - std::min(schermo.size(), tty.riga_corrente.size()));
}

void schermo_ignoto() { tty.schermo_noto = false; }

int righe_terminale() {
  struct winsize dimensioni;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &dimensioni) != 0 ||
      dimensioni.ws_row == 0)
    return 24;
  return dimensioni.ws_row;
}

void dopo_risveglio(TipoTasto risveglio) {
  if (!tty.capace) return;
  std::string uscita;
  if (risveglio == TipoTasto::ripresa) {
    // The shell wrote its lines meanwhile, and left the cursor on a row
    // of its own.
    schermo_ignoto();
    uscita = "\r\x1b[K" + tty.riga_corrente;
  } else {
    const int colonne = colonne_terminale();
    const bool allargata = colonne > tty.colonne;
    tty.colonne = colonne;
    if (!allargata || !tty.schermo_noto ||
        tty.ridisposizione != Ridisposizione::taglia)
      return;
    disegna_di_nuovo(tty.schermo, colonne, righe_terminale(), uscita);
  }
  scrivi_al_terminale(uscita.data(), uscita.size());
}

int colonne_terminale() {
  struct winsize dimensioni;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &dimensioni) != 0 ||
      dimensioni.ws_col == 0)
    return 80;
  return dimensioni.ws_col;
}

std::string sequenza_csi(int numero, char finale) {
  return "\x1b[" + std::to_string(numero) + finale;
}
