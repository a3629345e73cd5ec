// A failure's message and its cause, on the console.
#include "guasto.h"

#include "console.h"
#include "file.h"

void scrivi_guasto(std::string_view messaggio, std::error_code causa) {
  scrivi(messaggio);
  scrivi("\n\t(" + causa_in_italiano(causa) + ")");
}
