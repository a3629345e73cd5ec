// The search as one service, with no console: the strings file scanned for
// the text, the report written and put in place, the counts and the
// failures told back. The search command and the tests call it alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

#include "blocchi.h"
#include "buffer_report.h"
#include "file.h"
#include "vettoriale.h"

// The report as a new version of a file, put over it only when complete
// (the command's is kNomeReport); removed if it never is.
class DestinazioneFile : public DestinazioneReport {
 public:
  explicit DestinazioneFile(const char* nome) : file_(nome) {}
  std::error_code scrivi(const char* dati, std::size_t n) override {
    return file_.scrivi(dati, n);
  }
  std::error_code pubblica() override { return file_.pubblica(); }

 private:
  FileAtomico file_;
};

// Told as the search goes on how many units of its work are done, out of
// lavoro_ricerca() of the strings file's size.
using AvanzamentoRicerca = std::function<void(std::uint64_t fatti)>;
// The strings file is read twice: once by the scan, once for the listing.
constexpr std::uint64_t lavoro_ricerca(std::uint64_t dimensione) {
  return 2 * dimensione;
}

// How the search does its work; the tests choose, the command does not.
struct OpzioniRicerca {
  Variante variante = kVarianteMigliore;
  std::size_t soglia = BufferReport::kSoglia;  // of the report's buffer
  // The report written on a thread of its own, or on the caller's, as
  // where no thread can be started (StaffettaScritture).
  bool filo_di_scrittura = true;
};

struct EsitoRicerca {
  // Why the strings file could not be read: then there are no counts, and
  // no report is published.
  std::error_code errore_lettura;
  // Why the report was not put in place.
  std::error_code errore_report;
  std::uint64_t esatte = 0;
  std::uint64_t sottostringhe = 0;
};

// Searches the strings file for `testo` (not empty, already in lower case)
// and writes the report to `destinazione`, publishing it only when it is
// complete. The counts, the hit rows and the listing all come from the
// same bytes: the size the file had when it was opened. Of several
// failures the first is the cause: a failed write makes the ones after it
// fail too.
EsitoRicerca cerca(Sorgente& stringhe, const std::string& testo,
                   DestinazioneReport& destinazione,
                   const AvanzamentoRicerca& avanzamento = {},
                   const OpzioniRicerca& opzioni = {});
