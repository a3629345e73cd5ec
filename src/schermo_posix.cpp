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

}  // namespace

void scrivi(std::string_view testo) {
  // What is written after a continue is written where the shell left the
  // cursor: the row need not be drawn again for a stop before it.
  tty.ripreso = 0;
  if (std::fwrite(testo.data(), 1, testo.size(), stdout) != testo.size())
    uscita_non_scrivibile(errno);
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
