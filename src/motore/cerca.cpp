// The search: the scan, the report's writer thread and buffer, the tail and
// the publication, in the order their failures are told.
#include "cerca.h"

#include "elenco.h"
#include "report.h"
#include "scansione.h"
#include "staffetta.h"

EsitoRicerca cerca(Sorgente& stringhe, const std::string& testo,
                   DestinazioneReport& destinazione,
                   const AvanzamentoRicerca& avanzamento,
                   const OpzioniRicerca& opzioni) {
  const std::uint64_t dimensione = stringhe.dimensione();
  StaffettaScritture staffetta(destinazione, opzioni.filo_di_scrittura);
  BufferReport report(staffetta, opzioni.soglia);
  scrivi_testa(report, testo);
  std::error_code rilettura;  // of the first long word not read back
  Scansione scansione(
      testo,
      [&](const ParolaTrovata& parola) {
        if (!parola.testo.empty())
          scrivi_riga_trovata(report, parola.testo);
        else if (auto errore = scrivi_riga_trovata(
                     report, stringhe, parola.inizio, parola.lunghezza);
                 errore && !rilettura)
          rilettura = errore;
      },
      opzioni.variante);
  EsitoRicerca esito;
  esito.errore_lettura =
      scansiona_file(scansione, stringhe, dimensione, [&](std::uint64_t letti) {
        if (avanzamento) avanzamento(letti);
      });
  if (!esito.errore_lettura) esito.errore_lettura = rilettura;
  if (esito.errore_lettura) return esito;
  esito.esatte = scansione.esatte();
  esito.sottostringhe = scansione.sottostringhe();
  scrivi_riepilogo(report, testo, esito.esatte, esito.sottostringhe);
  const std::error_code elenco = copia_contenuto(
      report, stringhe, dimensione,
      [&](std::uint64_t letti) {
        if (avanzamento) avanzamento(dimensione + letti);
      },
      opzioni.variante);
  scrivi_chiusura(report);
  // The first failure is the cause: a failed write makes the ones after it
  // fail too.
  esito.errore_report = report.termina();
  if (!esito.errore_report) esito.errore_report = elenco;
  if (!esito.errore_report) esito.errore_report = destinazione.pubblica();
  return esito;
}
