// The banner that heads every screen, and the main menu.
#include "menu.h"

#include "console.h"
#include "schermo.h"
#include "testo.h"

void titolo() {
  // Clearing comes first, or it would wipe the banner just written.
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
  // The main loop compares with lower-case letters only, so R and r both search; a key it doesn't
  // know just draws the menu again. At end of input leggi_tasto throws FineInput, which ends the
  // program like "e".
  return minuscola(leggi_tasto());
}
