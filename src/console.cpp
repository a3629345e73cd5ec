// Console services that are the same on every platform.
#include "console.h"

#include "testo.h"

void pausa() {
  scrivi("Premere un tasto per continuare . . . ");
  leggi_tasto();
  scrivi("\n");
}

char chiedi_si_no() {
  for (;;) {
    char c = minuscola(leggi_tasto());
    if (c == 's' || c == 'n') return c;
  }
}
