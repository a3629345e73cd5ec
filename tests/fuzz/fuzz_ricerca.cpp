// Fuzz target: arbitrary bytes become a search text and a strings file,
// which go through the word scan and the report writer in blocks of sizes
// taken from the input. The result is checked against the naive model: the
// same counts and hit words, and a report that is valid UTF-8, whose markup
// is exactly the program's own (no tag, quote or entity comes from the
// data) and that ends with the closing tags.
//
// Input: byte 0 and byte 1 choose the block sizes of the scan and of the
// listing, byte 2 the length of the search text; byte 3 chooses the code
// (vector or plain), byte 4 how full the report's buffer is before the
// report begins; then the search text, then the strings file.
//
// Built with RICERCA_FUZZ_RIGHE_LUNGHE (fuzz_ricerca_righe_lunghe), the
// strings file's bytes are repeated to 100 KiB, so that its lines run far
// past the room a slice of the listing reserves and past blocks of any
// size. Checking such an input takes a thousand times as long, so it is a
// target of its own: mixed with the rest, it would take all the time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "controllo_report.h"
#include "destinazione_memoria.h"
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
// otherwise random sizes, up to 8, 300, 4096 bytes or a block of the file
// copy (256 KiB).
class Blocchi {
  static constexpr std::size_t kMassimi[] = {8, 300, 4096, 256 * 1024};

 public:
  explicit Blocchi(std::uint8_t seme)
      : tutto_(seme == 0), massimo_(kMassimi[seme & 3]), caso_(seme) {}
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

// libFuzzer's entry point, called by libFuzzer's own main().
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati,
                                      std::size_t dimensione);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati,
                                      std::size_t dimensione) {
  if (dimensione < 5) return 0;
  std::string_view ingresso(reinterpret_cast<const char*>(dati), dimensione);
  Blocchi blocchi_scansione(dati[0]);
  Blocchi blocchi_elenco(dati[1]);
  const Variante variante =
      dati[3] & 1 ? Variante::semplice : Variante::vettoriale;
  // One input in five finds the buffer 64 bytes to 3 KiB short of being
  // written out, so that the report's head and hit rows take it to the
  // brink of that. (Filling it costs more than the rest of a short input.)
  const std::size_t gia_scritti =
      dati[4] < 208 ? 0
                    : BufferReport::kSoglia - 64 * std::size_t{dati[4] - 207u};
  static const std::string riempitivo(BufferReport::kSoglia, 'x');
  ingresso.remove_prefix(5);
  const std::size_t lunghezza_testo =
      std::min<std::size_t>(dati[2], ingresso.size());
  const std::string testo(ingresso.substr(0, lunghezza_testo));
  const std::string_view file = ingresso.substr(lunghezza_testo);
#ifdef RICERCA_FUZZ_RIGHE_LUNGHE
  constexpr std::size_t kLunghezzaMinima = 100 * 1024;
#else
  constexpr std::size_t kLunghezzaMinima = 0;
#endif
  const std::size_t ripetizioni =
      file.empty() ? 1
                   : std::max<std::size_t>(
                         1, (kLunghezzaMinima + file.size() - 1) / file.size());
  std::string contenuto;
  for (std::size_t i = 0; i < ripetizioni; ++i) contenuto += file;
  // The search command never searches for an empty text.
  if (testo.empty()) return 0;

  // A report holds a large buffer; making one per input would spend most of
  // the time mapping memory. After termina() it is as good as new.
  static DestinazioneMemoria memoria;
  static BufferReport report(memoria);
  memoria.testo.clear();
  report.scrivi(std::string_view(riempitivo).substr(0, gia_scritti));
  scrivi_testa(report, testo);
  Risultato ottenuto;
  Scansione scansione(
      testo,
      [&](const ParolaTrovata& trovata) {
        const std::string parola = parola_al_suo_posto(trovata, contenuto);
        ottenuto.trovate.push_back(parola);
        scrivi_riga_trovata(report, parola);
      },
      variante);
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
  ElencoContenuto elenco(report, variante);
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
  verifica(!report.termina(), "la scrittura in memoria e' fallita");

  const std::string_view scritto = memoria.testo;
  verifica(scritto.substr(0, gia_scritti) ==
               std::string_view(riempitivo).substr(0, gia_scritti),
           "quanto era nel buffer prima del report e' cambiato");
  std::string difetto =
      controllo::difetto_report(scritto.substr(gia_scritti), testo, contenuto);
  verifica(difetto.empty(), difetto);
  return 0;
}
