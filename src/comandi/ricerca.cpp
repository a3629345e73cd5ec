// Menu command "r": a search of the strings file, written as indexs.html.
#include "ricerca.h"

#include <cstdint>
#include <string>

#include "apertura.h"
#include "avanzamento.h"
#include "blocchi.h"
#include "cerca.h"
#include "console.h"
#include "errore.h"
#include "file.h"
#include "menu.h"
#include "report.h"
#include "riga_di_stato.h"
#include "schermo.h"
#include "stringhe.h"
#include "testo.h"

namespace {

// The progress of a search on the console's status line.
Avanzamento avanzamento_su_console(std::uint64_t totale) {
  // The line runs to column 40 at most when drawn after the prompt's tab;
  // on a narrower terminal it would wrap, and could not be taken away.
  return Avanzamento(totale, riga_di_stato_possibile(48),
                     {mostra_riga_di_stato, togli_riga_di_stato,
                      riga_di_stato_da_ridisegnare});
}

// Reads the search text: the whole line, asked again while it is empty.
std::string leggi_testo() {
  std::string testo;
  do {
    scrivi("\t");
    testo = leggi_riga();
  } while (testo.empty());
  return in_minuscolo(testo);
}

// The search, its progress on the console's status line; the report is
// indexs.html, and its temporary file is gone once this returns.
EsitoRicerca cerca_su_console(FileLettura& file, const std::string& testo) {
  SorgenteFile stringhe(file);
  Avanzamento avanzamento =
      avanzamento_su_console(lavoro_ricerca(stringhe.dimensione()));
  DestinazioneFile report(kNomeReport);
  return cerca(stringhe, testo, report,
               [&](std::uint64_t fatti) { avanzamento.aggiorna(fatti); });
}  // and the progress line goes with `avanzamento`

// One search; false when the user wants no other.
bool passo_ricerca() {
  titolo();
  FileLettura stringhe;
  if (auto errore = stringhe.apri(kNomeStringhe)) {
    if (!file_mancante(errore)) {
      segnala_stringhe_illeggibili(errore);
      return false;
    }
    scrivi(std::string("\n\n\tIl file ") + kNomeStringhe +
           " non esiste!!\n\n\n\t");
    pausa();
    return false;
  }
  scrivi(
      "\n\n\tInserisci la stringa o la sottostringa da cercare e premi "
      "invio : \n\n");
  const std::string testo = leggi_testo();

  const EsitoRicerca esito = cerca_su_console(stringhe, testo);
  stringhe.chiudi();
  if (esito.errore_lettura) {
    scrivi_errore(std::string("\n\n\tErrore durante la lettura del file ") +
                      kNomeStringhe + "!!",
                  esito.errore_lettura);
  } else {
    scrivi("\n\n\t La stringa e' presente nel file ");
    scrivi(std::to_string(esito.esatte));
    scrivi(" volte\n\n\t E' presente come sottostringa ");
    scrivi(std::to_string(esito.sottostringhe));
    scrivi(" volte");
    if (esito.errore_report) {
      scrivi_errore(
          std::string("\n\n\tImpossibile creare il file ") + kNomeReport + "!!",
          esito.errore_report);
    } else {
      scrivi("\n\n\n\tvuoi visualizzare i risultati della ricerca ? (s/n) : ");
      if (chiedi_si_no() == 's') apri_documento(kNomeReport);
    }
  }
  scrivi("\n\n\tvuoi effettuare un'altra ricerca ? (s/n) : ");
  return chiedi_si_no() == 's';
}

}  // namespace

void ricerca() {
  while (passo_ricerca()) {
  }
}
