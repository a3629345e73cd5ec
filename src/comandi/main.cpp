// ricerca: keeps a list of strings in stringhe.txt and searches it. The
// menu's loop, and how the program ends.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>

#include "console.h"
#include "errore.h"
#include "file.h"
#include "menu.h"
#include "ricerca.h"
#include "stringhe.h"
#include "visualizza.h"

namespace {

// Standard output cannot be written: nothing the program shows would be
// seen, and going on would end with status 0. It stops here, as a signal
// would stop it, the report being written not published.
[[noreturn]] void termina_senza_uscita(std::error_code errore) {
  rimuovi_temporaneo_dopo_segnale();
  const std::string messaggio =
      "ricerca: Impossibile scrivere sull'uscita standard!!\n\t(" +
      causa_in_italiano(errore) + ")\n";
  // Standard error is the only place left to tell; if it fails too, the
  // status still does.
  (void)std::fputs(messaggio.c_str(), stderr);
  // Not exit(): the report's writer thread may be at work, and static
  // objects must not be destroyed under it; what stdout holds is dropped.
  std::_Exit(1);
}

}  // namespace

int main() {
  registra_uscita_non_scrivibile(termina_senza_uscita);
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
