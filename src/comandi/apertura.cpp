// Opening the report, and the words for why it could not be.
#include "apertura.h"

#include <string>

#include "console.h"
#include "errore.h"
#include "schermo.h"
#include "tasto.h"
#include "visualizzatore.h"

namespace {

// Why, in the user's words, with what to do where there is something.
std::string motivo(const EsitoApertura& esito) {
  switch (esito.causa) {
    case CausaApertura::nessuna: return "";
    case CausaApertura::percorso:
    case CausaApertura::sistema:
      if (esito.errore) return causa_in_italiano(esito.errore);
      return "errore di sistema " + std::to_string(esito.stato);
    case CausaApertura::apritore_mancante:
      return "xdg-open non è installato: installa il pacchetto xdg-utils";
    case CausaApertura::apritore_fallito:
      return "xdg-open è terminato con lo stato " + std::to_string(esito.stato);
    case CausaApertura::nessuna_associazione:
      return "nessun programma è associato ai file .html";
    case CausaApertura::file_non_trovato:
      return "file non trovato: il report o il programma associato ai file "
             ".html";
    case CausaApertura::accesso_negato: return "accesso negato";
  }
  return "";
}

bool sicuro_in_url(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
         c == '~' || c == '/' || c == ':';
}

}  // namespace

std::string indirizzo_file(std::string_view percorso) {
  constexpr char kCifre[] = "0123456789ABCDEF";
  std::string indirizzo = "file://";
  // A Windows path (C:\...) has no leading slash of its own.
  if (percorso.empty() || (percorso[0] != '/' && percorso[0] != '\\'))
    indirizzo += '/';
  for (char carattere : percorso) {
    auto c = static_cast<unsigned char>(carattere == '\\' ? '/' : carattere);
    if (sicuro_in_url(c)) {
      indirizzo += static_cast<char>(c);
    } else {
      indirizzo += '%';
      indirizzo += kCifre[c >> 4];
      indirizzo += kCifre[c & 0xF];
    }
  }
  return indirizzo;
}

void apri_documento(const std::string& nome_file) {
  svuota_uscita();
  const EsitoApertura esito = apri_nel_visualizzatore(nome_file);
  if (esito.causa == CausaApertura::nessuna) return;
  std::string testo = "\n\n\tImpossibile aprire " + nome_file +
                      " nel visualizzatore predefinito.\n\t(" + motivo(esito) +
                      ")";
  // The opener's own words come from outside: nothing in them may drive
  // the terminal.
  const std::string messaggio = solo_stampabile(esito.messaggio);
  if (!messaggio.empty()) testo += "\n\t" + messaggio;
  if (!esito.sessione_grafica)
    testo +=
        "\n\t(nessuna sessione grafica: DISPLAY e WAYLAND_DISPLAY non sono "
        "impostate)";
  if (!esito.percorso.empty())
    testo += "\n\tIl report è in " + indirizzo_file(esito.percorso);
  scrivi(testo + "\n\n\t");
  pausa();
}
