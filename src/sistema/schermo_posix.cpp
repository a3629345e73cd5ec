// What the program writes to a POSIX terminal, and the row it leaves the
// output on: kept as text, so that the row can be drawn again after a stop
// and the status line and the editor know the column they start at.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "console.h"
#include "console_posix.h"
#include "schermo.h"
#include "testo.h"

namespace {

// The program's rows are its prompts, far shorter than this; a row longer
// is kept up to here.
constexpr std::size_t kMassimoRigaSchermo = 4096;
// A screen's text is a few rows; past this only its last rows are kept,
// which is all a redraw shows.
constexpr std::size_t kMassimoSchermo = std::size_t{64} * 1024;

// The window's size as the terminal tells it; nothing (zeros) where it
// does not.
winsize finestra() {
  winsize dimensioni{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &dimensioni) != 0) return winsize{};
  return dimensioni;
}

// A new row for the output.
void a_capo() {
  ++tty.riga_schermo;
  tty.colonna = 0;
  tty.a_capo_in_attesa = false;
  if (tty.righe_schermo.size() <= static_cast<std::size_t>(tty.riga_schermo))
    tty.righe_schermo.resize(static_cast<std::size_t>(tty.riga_schermo) + 1);
}

// The text of a row as it is written again: the escape sequences out.
std::string senza_sequenze(std::string_view testo) {
  std::string pulito;
  for (std::size_t i = 0; i < testo.size(); ++i) {
    if (testo[i] == '\n' || testo[i] == '\r') continue;
    if (testo[i] == '\x1b' && i + 1 < testo.size() && testo[i + 1] == '[') {
      for (i += 2; i < testo.size() && (testo[i] < 0x40 || testo[i] > 0x7e);)
        ++i;
      continue;
    }
    pulito += testo[i];
  }
  return pulito;
}

// The rows `testo` writes on, followed as a terminal that cuts its rows
// lays them out at the window's width now (disposizione, the one column
// rule): each row's text as written, to write it again where the window
// widens.
void segui_righe_schermo(std::string_view testo) {
  const Disposizione fatta = disposizione(testo, colonne_terminale(),
                                          tty.colonna, tty.a_capo_in_attesa);
  std::size_t da = 0;
  for (const std::size_t a : fatta.righe_schermo_nuove) {
    tty.righe_schermo[static_cast<std::size_t>(tty.riga_schermo)] +=
        senza_sequenze(testo.substr(da, a - da));
    a_capo();
    da = a;
  }
  tty.righe_schermo[static_cast<std::size_t>(tty.riga_schermo)] +=
      senza_sequenze(testo.substr(da));
  tty.colonna = fatta.colonna;
  tty.a_capo_in_attesa = fatta.a_capo_in_attesa;
}

// What is kept of the screen: its text since the clear, its row now.
void tieni(std::string_view testo) {
  if (tty.accetta_sequenze && !tty.righe_schermo.empty())
    segui_righe_schermo(testo);
  tty.schermo.append(testo);
  if (tty.schermo.size() > kMassimoSchermo) {
    const std::size_t a_capo =
        tty.schermo.find('\n', tty.schermo.size() - kMassimoSchermo / 2);
    tty.schermo.erase(
        0, a_capo == std::string::npos ? tty.schermo.size() : a_capo + 1);
  }
  const std::size_t a_capo = testo.find_last_of("\r\n");
  if (a_capo != std::string_view::npos) {
    tty.testo_riga_schermo.clear();
    testo.remove_prefix(a_capo + 1);
  }
  const std::size_t spazio =
      kMassimoRigaSchermo - tty.testo_riga_schermo.size();
  tty.testo_riga_schermo.append(testo.substr(0, spazio));
  tty.riga_schermo_aperta = tty.testo_riga_schermo.empty() ? 0 : 1;
}

}  // namespace

void disegna(std::string_view byte) {
  if (byte.empty()) return;
  if (std::fwrite(byte.data(), 1, byte.size(), stdout) != byte.size())
    uscita_non_scrivibile(errno);
  svuota_uscita();
}

void scrivi(std::string_view testo) {
  // What is written after a continue is written where the shell left the
  // cursor: the row need not be drawn again for a stop before it.
  tty.ripreso = 0;
  if (std::fwrite(testo.data(), 1, testo.size(), stdout) != testo.size())
    uscita_non_scrivibile(errno);
  tieni(testo);
}

namespace {

// The screen cleared: every row blank (but for the cells a terminal that
// cuts its rows hid past the edge: they are still there).
void schermo_pulito() {
  tty.schermo_noto = true;
  tty.righe_schermo.assign(static_cast<std::size_t>(altezza_terminale()), "");
  tty.riga_schermo = 0;
  tty.colonna = 0;
  tty.a_capo_in_attesa = false;
}

}  // namespace

void pulisci_schermo() {
  if (!tty.accetta_sequenze) return;
  scrivi("\x1b[H\x1b[2J");
  tty.schermo.clear();
  tty.testo_riga_schermo.clear();
  schermo_pulito();
}

std::string schermo_di_nuovo() {
  schermo_pulito();
  segui_righe_schermo(tty.schermo);
  return "\x1b[H\x1b[2J" + tty.schermo;
}

namespace {

// Row `indice` since the clear as a terminal that cuts its rows shows it at
// the window's width now: what passes the edge is left out, so that the
// row written again never wraps over the ones below it.
std::string_view riga_schermo_al_bordo(int indice) {
  const std::string_view testo =
      tty.righe_schermo[static_cast<std::size_t>(indice)];
  return testo.substr(0, entra_in_riga_schermo(testo, 0, colonne_terminale()));
}

}  // namespace

void riscrivi_righe_schermo(int riga_schermo, std::string& uscita) {
  if (!tty.schermo_noto || tty.righe_schermo.empty()) return;
  uscita +=
      "\x1b"
      "7";
  for (int su = 1; su < riga_schermo && su <= tty.riga_schermo; ++su) {
    uscita += "\x1b[" + std::to_string(riga_schermo - su) + "H\x1b[2K";
    uscita += riga_schermo_al_bordo(tty.riga_schermo - su);
  }
  uscita +=
      "\x1b"
      "8";
}

void riga_finita(std::string_view riga) { tieni(riga); }

void schermo_ignoto() { tty.schermo_noto = false; }

int ridimensionata() { return std::exchange(tty.colonne, colonne_terminale()); }

int altezza_terminale() {
  const unsigned short righe = finestra().ws_row;
  return righe == 0 ? 24 : righe;
}

void dopo_risveglio(TipoTasto risveglio) {
  if (!tty.accetta_sequenze) return;
  std::string uscita;
  if (risveglio == TipoTasto::ripresa) {
    // The shell wrote its lines meanwhile, and left the cursor on a row
    // of its own.
    schermo_ignoto();
    uscita = "\r\x1b[K" + tty.testo_riga_schermo;
  } else {
    const bool allargata = colonne_terminale() > ridimensionata();
    if (!allargata || tty.ridisposizione != Ridisposizione::taglia) return;
    // The row the output stands on: the last of the screen's, or higher
    // when the rows since the clear do not fill it; drawn again too, the
    // cursor left after it, and the rows below erased.
    riscrivi_righe_schermo(std::min(tty.riga_schermo + 1, altezza_terminale()),
                           uscita);
    uscita += "\r\x1b[2K";
    uscita += riga_schermo_al_bordo(tty.riga_schermo);
    uscita += "\x1b[J";
  }
  disegna(uscita);
}

int colonne_terminale() {
  const unsigned short colonne = finestra().ws_col;
  return colonne == 0 ? 80 : colonne;
}
