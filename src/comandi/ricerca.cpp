// Menu command "r": a search of the strings file, written as indexs.html.
#include "ricerca.h"

#include <cstdint>
#include <string>

#include "avanzamento.h"
#include "console.h"
#include "file.h"
#include "guasto.h"
#include "menu.h"
#include "report.h"
#include "riga_di_stato.h"
#include "scansione.h"
#include "schermo.h"
#include "staffetta.h"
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

class DestinazioneFile : public Destinazione {
 public:
  explicit DestinazioneFile(FileAtomico& file) : file_(file) {}
  std::error_code scrivi(const char* dati, std::size_t n) override {
    return file_.scrivi(dati, n);
  }

 private:
  FileAtomico& file_;
};

// Reads the search text: the whole line, asked again while it is empty.
std::string leggi_testo() {
  std::string testo;
  do {
    scrivi("\t");
    testo = leggi_riga();
  } while (testo.empty());
  return in_minuscolo(testo);
}

struct Esito {
  // Why the scan could not read the strings file.
  std::error_code guasto_lettura;
  // Why the new report did not replace indexs.html.
  std::error_code guasto_report;
  std::uint64_t esatte = 0;
  std::uint64_t sottostringhe = 0;
};

// Scans the strings file and writes the report beside indexs.html, putting
// it in place only when it is complete. The counts, the hit rows and the
// listing all come from the same open file and the same bytes: the size it
// had when the search began.
Esito cerca(FileLettura& stringhe, const std::string& testo) {
  const std::uint64_t dimensione = stringhe.dimensione();
  // The file is read twice: once by the scan, once for the listing.
  Avanzamento avanzamento = avanzamento_su_console(2 * dimensione);
  FileAtomico file(kNomeReport);
  DestinazioneFile su_file(file);
  StaffettaScritture destinazione(su_file);
  BufferReport report(destinazione);
  scrivi_testa(report, testo);
  std::error_code rilettura;  // of the first long word not read back
  Scansione scansione(testo, [&](const ParolaTrovata& parola) {
    if (!parola.testo.empty())
      scrivi_riga_trovata(report, parola.testo);
    else if (auto errore = scrivi_riga_trovata(report, stringhe, parola.inizio,
                                               parola.lunghezza);
             errore && !rilettura)
      rilettura = errore;
  });
  Esito esito;
  esito.guasto_lettura =
      scansiona_file(scansione, stringhe, dimensione,
                     [&](std::uint64_t letti) { avanzamento.aggiorna(letti); });
  if (!esito.guasto_lettura) esito.guasto_lettura = rilettura;
  if (esito.guasto_lettura) return esito;
  esito.esatte = scansione.esatte();
  esito.sottostringhe = scansione.sottostringhe();
  std::error_code elenco = scrivi_coda(
      report, testo, esito.esatte, esito.sottostringhe, stringhe, dimensione,
      [&](std::uint64_t letti) { avanzamento.aggiorna(dimensione + letti); });
  // The first failure is the cause: a failed write makes the ones after it
  // fail too.
  esito.guasto_report = report.termina();
  if (!esito.guasto_report) esito.guasto_report = elenco;
  if (!esito.guasto_report) esito.guasto_report = file.pubblica();
  return esito;  // and the progress line goes with `avanzamento`
}

// One search; false when the user wants no other.
bool passo_ricerca() {
  titolo();
  FileLettura stringhe;
  if (auto errore = stringhe.apri(kNomeStringhe)) {
    if (!file_mancante(errore)) {
      segnala_stringhe_illeggibili(errore);
      return false;
    }
    scrivi("\n\n\tIl file stringhe.txt non esiste!!\n\n\n\t");
    pausa();
    return false;
  }
  scrivi(
      "\n\n\tInserisci la stringa o la sottostringa da cercare e premi "
      "invio : \n\n");
  const std::string testo = leggi_testo();

  Esito esito = cerca(stringhe, testo);
  stringhe.chiudi();
  if (esito.guasto_lettura) {
    scrivi_guasto("\n\n\tErrore durante la lettura del file stringhe.txt!!",
                  esito.guasto_lettura);
  } else {
    scrivi("\n\n\t La stringa e' presente nel file ");
    scrivi(std::to_string(esito.esatte));
    scrivi(" volte\n\n\t E' presente come sottostringa ");
    scrivi(std::to_string(esito.sottostringhe));
    scrivi(" volte");
    if (esito.guasto_report) {
      scrivi_guasto("\n\n\tImpossibile creare il file indexs.html!!",
                    esito.guasto_report);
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
