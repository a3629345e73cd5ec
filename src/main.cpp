// ricerca: keeps a list of strings in stringhe.txt and searches it.
#include <cstdio>
#include <exception>

#include "console.h"
#include "menu.h"
#include "report.h"
#include "ricerca.h"
#include "stringhe.h"
#include "testo.h"

// Shows the main menu, reads one key and runs the command it names, over and over until 'e' or the
// end of input. A command that returns, or a key that names none, brings the menu back.
void titolo() {
  pulisci_schermo();
  scrivi("\n\tI.T.I.S. Fenzoradi\tQuastelli Brenvaldo 4 INF serale");
  scrivi("\n\n\tRicerca di stringhe e sottostringhe in un file 16-9-'10\n\n");
}

char menu() {
  titolo();
  scrivi("\n\t\tMenu' principale\n\n");
  scrivi("\n\n\t[I] crea file / inserisci stringhe nel file");
  scrivi("\n\n\t[R] ricerca di stringhe e sottostringhe");
  scrivi("\n\n\t[V] visualizza ultima ricerca");
  scrivi("\n\n\t[E] esci.");
  scrivi("\n\n\tDigita la scelta : ");
  // Lowercased, so that main compares with small letters only: 'R' and 'r' both search.
  return minuscola(leggi_tasto());
}

int main() {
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
    // Buffered screen text goes out first, so that the error lands after it.
    std::fflush(stdout);
    std::fprintf(stderr, "\nricerca: errore interno: %s\n", errore.what());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}
