// ricerca: keeps a list of strings in stringhe.txt and searches it. The
// menu's loop, and how the program ends.
#include <cstdio>
#include <exception>

#include "console.h"
#include "guasto.h"
#include "menu.h"
#include "ricerca.h"
#include "stringhe.h"
#include "visualizza.h"

int main() {
  usa_parole_delle_cause(causa_in_italiano);
  avvia_console();
  try {
    for (;;) {
      char scelta = menu();
      if (scelta == 'i') inserisci_stringa();
      if (scelta == 'r') ricerca();
      if (scelta == 'v') visualizza_ultima_ricerca();
      if (scelta == 'e') break;
    }
  } catch (const FineInput&) {
    // The end of standard input ends the program like "e".
  } catch (const std::exception& errore) {
    svuota_uscita();
    // The status says it if standard error cannot.
    (void)std::fprintf(stderr, "\nricerca: errore interno: %s\n",
                       errore.what());
    return 1;
  }
  // Flushed, not closed: the terminal's modes are put back after main
  // through the same descriptor.
  svuota_uscita();
  chiudi_console();
  return 0;
}
