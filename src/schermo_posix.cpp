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

// The screen's text is a banner and a few dialogues; a screen that holds
// more (a long run of lines typed) keeps the tail of it, which is what a
// terminal's rows show.
constexpr std::size_t kMassimoSchermo = 64 * 1024;
std::string schermo;  // written since the last clear of the screen

void ricorda(std::string_view testo) {
  schermo.append(testo);
  if (schermo.size() <= kMassimoSchermo) return;
  // The oldest rows dropped, from a row's start when there is one.
  std::size_t tolti = schermo.size() - kMassimoSchermo;
  const std::size_t a_capo = schermo.find('\n', tolti);
  if (a_capo != std::string::npos) tolti = a_capo + 1;
  schermo.erase(0, tolti);
}

}  // namespace

const std::string& scritto_sullo_schermo() { return schermo; }

void annota_sullo_schermo(std::string_view testo) { ricorda(testo); }

void scrivi(std::string_view testo) {
  // What is written after a continue is written where the shell left the
  // cursor: the row need not be drawn again for a stop before it.
  tty.ripreso = 0;
  if (std::fwrite(testo.data(), 1, testo.size(), stdout) != testo.size())
    uscita_non_scrivibile(errno);
  ricorda(testo);
  const std::size_t a_capo = testo.find_last_of("\r\n");
  if (a_capo != std::string_view::npos) {
    tty.riga_corrente.clear();
    testo.remove_prefix(a_capo + 1);
  }
  const std::size_t spazio = kMassimoRiga - tty.riga_corrente.size();
  tty.riga_corrente.append(testo.substr(0, spazio));
}

void pulisci_schermo() {
  if (!tty.capace) return;
  scrivi("\x1b[H\x1b[2J");
  tty.riga_corrente.clear();
  schermo.clear();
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
