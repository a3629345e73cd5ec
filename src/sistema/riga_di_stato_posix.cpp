// The status line of a POSIX terminal. It is drawn with the terminal's
// automatic margins off, so that no terminal ever wraps it whatever width
// it has by the time it gets the bytes, and the cursor is left at the
// line's start: a terminal that reflows its rows when the window narrows
// keeps that cell on its row, so going back to it and erasing to the end
// of the screen takes the line away however it was rewrapped, and nothing
// above it.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console_posix.h"
#include "editor_riga.h"
#include "riga_di_stato.h"
#include "schermo.h"
#include "segnali_rimandati_posix.h"
#include "testo.h"

namespace {

// Back to the line's start: the start of the row, then right.
std::string al_inizio() {
  std::string sequenza = "\r";
  if (tty.inizio_stato > 0) sequenza += sequenza_csi(tty.inizio_stato, 'C');
  return sequenza;
}

// Makes ready what takes the line away, for the signal handlers too.
void prepara_cancellazione() {
  const std::string cancella = al_inizio() + "\x1b[J";
  tty.cancella_stato_lunghezza =
      std::min(cancella.size(), sizeof tty.cancella_stato);
  std::memcpy(tty.cancella_stato, cancella.data(),
              tty.cancella_stato_lunghezza);
}

}  // namespace

bool riga_di_stato_possibile(int colonne) {
  return tty.accetta_sequenze && colonne <= colonne_terminale();
}

void mostra_riga_di_stato(std::string_view testo) {
  SegnaliRimandati rimandati(segnali_del_terminale());
  std::string uscita;
  if (tty.stato_mostrato) {
    uscita.assign(tty.cancella_stato, tty.cancella_stato_lunghezza);
  } else {
    const int colonne = colonne_terminale();
    tty.inizio_stato = colonna_dopo(tty.testo_riga_schermo, colonne);
    prepara_cancellazione();
  }
  const int colonne = colonne_terminale();
  uscita += "\x1b[?7l";
  uscita += testo.substr(
      0, entra_in_riga_schermo(testo, tty.inizio_stato, colonne - 1));
  uscita += "\x1b[?7h";
  uscita += al_inizio();
  disegna(uscita);
  tty.stato_mostrato = 1;
  tty.stato_da_ridisegnare = 0;
}

bool riga_di_stato_da_ridisegnare() { return tty.stato_da_ridisegnare != 0; }

void togli_riga_di_stato_dal_gestore() {
  if (!tty.stato_mostrato) return;
  tty.stato_mostrato = 0;
  tty.stato_da_ridisegnare = 1;
  scrivi_al_terminale(tty.cancella_stato, tty.cancella_stato_lunghezza);
}

void riga_di_stato_da_rifare() { tty.stato_da_ridisegnare = 1; }

void togli_riga_di_stato() {
  SegnaliRimandati rimandati(segnali_del_terminale());
  if (!tty.stato_mostrato) return;
  tty.stato_mostrato = 0;
  disegna({tty.cancella_stato, tty.cancella_stato_lunghezza});
}
