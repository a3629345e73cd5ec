// A failure's message and its cause, on the console.
#include "guasto.h"

#include "console.h"
#include "file.h"
#include "schermo.h"

void scrivi_guasto(std::string_view messaggio, std::error_code causa) {
  scrivi(messaggio);
  scrivi("\n\t(" + causa_in_italiano(causa) + ")");
}

void segnala_stringhe_illeggibili(std::error_code causa) {
  scrivi_guasto("\n\n\tIl file stringhe.txt esiste ma non può essere letto!!",
                causa);
  scrivi("\n\n\n\t");
  pausa();
}
