#include "ricerca.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "avanzamento.h"
#include "console.h"
#include "file.h"
#include "menu.h"
#include "report.h"
#include "scansione.h"
#include "scrittore.h"
#include "stringhe.h"
#include "testo.h"

namespace {

class DestinazioneFile : public Destinazione {
 public:
  explicit DestinazioneFile(FileAtomico& file) : file_(file) {}
  bool scrivi(const char* dati, std::size_t n) override {
    return file_.scrivi(dati, n);
  }

 private:
  FileAtomico& file_;
};

// Feeds the whole file to the scan; false on a read error.
bool scansiona_file(std::FILE* file, Scansione& scansione, const Letti& letti) {
  constexpr std::size_t kBlocco = 256 * 1024;
  std::vector<char> buffer(kBlocco);
  std::uint64_t totale = 0;
  for (;;) {
    std::size_t n_letti = std::fread(buffer.data(), 1, kBlocco, file);
    scansione.blocco(buffer.data(), n_letti);
    totale += n_letti;
    letti(totale);
    if (n_letti < kBlocco) break;
  }
  if (std::ferror(file)) return false;
  scansione.fine();
  return true;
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

struct Esito {
  bool letto = false;      // the scan read the whole strings file
  bool pubblicato = false;  // the new report replaced indexs.html
  std::uint64_t esatte = 0;
  std::uint64_t sottostringhe = 0;
};

// Scans the strings file and writes the report beside indexs.html, putting
// it in place only when it is complete.
Esito cerca(std::FILE* stringhe, const std::string& testo) {
  // The file is read twice: once by the scan, once for the listing.
  const std::uint64_t dimensione = dimensione_file(stringhe);
  Avanzamento avanzamento = avanzamento_su_console(2 * dimensione);
  FileAtomico file(NOME_REPORT);
  DestinazioneFile su_file(file);
  ScrittoreInParallelo destinazione(su_file);
  Report report(destinazione);
  scrivi_testa(report, testo);
  Scansione scansione(testo, [&report](std::string_view parola) {
    scrivi_riga_trovata(report, parola);
  });
  Esito esito;
  esito.letto = scansiona_file(stringhe, scansione, [&](std::uint64_t letti) {
    avanzamento.aggiorna(letti);
  });
  std::fclose(stringhe);
  if (!esito.letto) return esito;
  esito.esatte = scansione.esatte();
  esito.sottostringhe = scansione.sottostringhe();
  bool completo = scrivi_coda(
      report, testo, esito.esatte, esito.sottostringhe,
      [&](std::uint64_t letti) { avanzamento.aggiorna(dimensione + letti); });
  esito.pubblicato = report.termina() && completo && file.pubblica();
  return esito;  // and the progress line goes with `avanzamento`
}

// One search; false when the user wants no other.
bool passo_ricerca() {
  titolo();
  std::FILE* stringhe;
  switch (apri_in_lettura(NOME_STRINGHE, &stringhe)) {
    case Apertura::riuscita:
      break;
    case Apertura::mancante:
      scrivi("\n\n\tIl file stringhe.txt non esiste!!\n\n\n\t");
      pausa();
      return false;
    case Apertura::illeggibile:
      segnala_stringhe_illeggibili();
      return false;
  }
  std::string testo;
  try {
    scrivi(
        "\n\n\tInserisci la stringa o la sottostringa da cercare e premi "
        "invio : \n\n");
    testo = leggi_testo();
  } catch (...) {
    std::fclose(stringhe);
    throw;
  }

  Esito esito = cerca(stringhe, testo);
  if (!esito.letto) {
    scrivi("\n\n\tErrore durante la lettura del file stringhe.txt!!");
  } else {
    scrivi("\n\n\t La stringa e' presente nel file ");
    scrivi(std::to_string(esito.esatte));
    scrivi(" volte\n\n\t E' presente come sottostringa ");
    scrivi(std::to_string(esito.sottostringhe));
    scrivi(" volte");
    if (!esito.pubblicato) {
      scrivi("\n\n\tImpossibile creare il file indexs.html!!");
    } else {
      scrivi("\n\n\n\tvuoi visualizzare i risultati della ricerca ? (s/n) : ");
      if (chiedi_si_no() == 's') apri_documento(NOME_REPORT);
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
