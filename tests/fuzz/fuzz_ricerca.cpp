// Fuzz target: arbitrary bytes become a search text and a strings file,
// which go through the word scan and the report writer in blocks of sizes
// taken from the input. The result is checked against the naive model: the
// same counts and hit words, and a report that is valid UTF-8, whose markup
// is exactly the program's own (no tag, quote or entity comes from the
// data) and that ends with the closing tags.
//
// Input: byte 0 and byte 1 choose the block sizes of the scan and of the
// listing, byte 2 the length of the search text, then the search text, then
// the strings file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "controllo_report.h"
#include "modello.h"
#include "parola_trovata.h"
#include "report.h"
#include "scansione.h"

namespace {

void verifica(bool condizione, std::string_view cosa) {
  if (condizione) return;
  std::fprintf(stderr, "fuzz_ricerca: verifica fallita: %.*s\n",
               static_cast<int>(cosa.size()), cosa.data());
  std::abort();
}

// Block sizes from a seed byte: 0 means the whole input in one block;
// otherwise random sizes, small or up to a few hundred bytes.
class Blocchi {
 public:
  explicit Blocchi(std::uint8_t seme)
      : tutto_(seme == 0), massimo_(seme & 1 ? 8 : 300), caso_(seme) {}
  std::size_t prossimo(std::size_t restanti) {
    if (tutto_) return restanti;
    return std::min<std::size_t>(1 + caso_() % massimo_, restanti);
  }

 private:
  bool tutto_;
  std::size_t massimo_;
  std::minstd_rand caso_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati,
                                      std::size_t dimensione) {
  if (dimensione < 3) return 0;
  std::string_view ingresso(reinterpret_cast<const char*>(dati), dimensione);
  Blocchi blocchi_scansione(dati[0]);
  Blocchi blocchi_elenco(dati[1]);
  ingresso.remove_prefix(3);
  std::size_t lunghezza_testo = std::min<std::size_t>(dati[2], ingresso.size());
  const std::string testo(ingresso.substr(0, lunghezza_testo));
  const std::string contenuto(ingresso.substr(lunghezza_testo));
  // The search command never searches for an empty text.
  if (testo.empty()) return 0;

  // A report holds a large buffer; making one per input would spend most of
  // the time mapping memory. After termina() it is as good as new.
  static DestinazioneMemoria memoria;
  static Report report(memoria);
  memoria.testo.clear();
  scrivi_testa(report, testo);
  Risultato ottenuto;
  Scansione scansione(testo, [&](const ParolaTrovata& trovata) {
    const std::string parola = parola_al_suo_posto(trovata, contenuto);
    ottenuto.trovate.push_back(parola);
    scrivi_riga_trovata(report, parola);
  });
  for (std::size_t i = 0; i < contenuto.size();) {
    std::size_t n = blocchi_scansione.prossimo(contenuto.size() - i);
    scansione.blocco(contenuto.data() + i, n);
    i += n;
  }
  scansione.fine();
  ottenuto.esatte = scansione.esatte();
  ottenuto.sottostringhe = scansione.sottostringhe();
  verifica(ottenuto == modello(testo, contenuto),
           "conteggi o parole trovate diversi dal modello");

  scrivi_riepilogo(report, testo, ottenuto.esatte, ottenuto.sottostringhe);
  // The listing as the file copy feeds it: what a block leaves unused is
  // handed back in front of the next one.
  ElencoContenuto elenco(report);
  std::string riporto;
  for (std::size_t i = 0;;) {
    std::size_t n = blocchi_elenco.prossimo(contenuto.size() - i);
    bool ultimo = i + n == contenuto.size();
    std::string blocco = riporto + contenuto.substr(i, n);
    i += n;
    std::size_t usati = elenco.blocco(blocco.data(), blocco.size(), ultimo);
    verifica(usati <= blocco.size(), "il blocco dice di aver usato troppo");
    riporto = blocco.substr(usati);
    verifica(riporto.size() <= 3, "il blocco lascia piu' di 3 byte");
    if (ultimo) {
      verifica(riporto.empty(), "l'ultimo blocco lascia dei byte");
      break;
    }
  }
  scrivi_chiusura(report);
  verifica(report.termina(), "la scrittura in memoria e' fallita");

  std::string difetto =
      controllo::difetto_report(memoria.testo, testo, contenuto);
  verifica(difetto.empty(), difetto);
  return 0;
}
