// Menu command "v": the last report, opened in the desktop's viewer.
#include "visualizza.h"

#include "console.h"
#include "file.h"
#include "menu.h"
#include "report.h"

void visualizza_ultima_ricerca() {
  Apertura apertura;
  {
    FileLettura file;  // closed before the viewer may want the file
    apertura = file.apri(NOME_REPORT);
  }
  switch (apertura) {
    case Apertura::riuscita:
      apri_documento(NOME_REPORT);
      return;
    case Apertura::mancante:
      titolo();
      scrivi("\n\n\n\tNon e' stata effettuata nessuna ricerca!!\n\n\n\t");
      break;
    case Apertura::illeggibile:
      // A search was made: saying there was none would be false.
      titolo();
      scrivi("\n\n\n\tIl file indexs.html esiste ma non può essere letto!!\n\n\n\t");
      break;
  }
  pausa();
}
