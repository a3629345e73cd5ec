// Menu command "v": the last report, opened in the desktop's viewer.
#include "visualizza.h"

#include <string>
#include <system_error>

#include "apertura.h"
#include "console.h"
#include "errore.h"
#include "file.h"
#include "menu.h"
#include "report.h"
#include "schermo.h"

void visualizza_ultima_ricerca() {
  std::error_code errore;
  {
    FileLettura file;  // closed before the viewer may want the file
    errore = file.apri(kNomeReport);
  }
  if (!errore) {
    apri_documento(kNomeReport);
    return;
  }
  titolo();
  if (file_mancante(errore))
    scrivi("\n\n\n\tNon e' stata effettuata nessuna ricerca!!\n\n\n\t");
  else {  // a search was made: saying there was none would be false
    scrivi_errore(std::string("\n\n\n\tIl file ") + kNomeReport +
                      " esiste ma non può essere letto!!",
                  errore);
    scrivi("\n\n\n\t");
  }
  pausa();
}
