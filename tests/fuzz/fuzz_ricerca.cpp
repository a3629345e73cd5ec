// Fuzz target: arbitrary bytes become a search text and a strings file,
// searched as the search command searches (cerca.h), the strings file read
// in blocks of sizes taken from the input. The result is checked against
// the naive model: the same counts, and a report that is valid UTF-8,
// whose markup is exactly the program's own (no tag, quote or entity comes
// from the data), with the model's hit words and lines in their places,
// and that ends with the closing tags.
//
// Input: byte 0 and byte 1 choose the block sizes of the scan and of the
// listing, byte 2 the length of the search text; byte 3 chooses the code
// (vector or plain) and whether the report is written on a thread of its
// own (one input in 16: starting a thread costs more than the rest of a
// short input); byte 4 how often the report's buffer is written out: every
// 64 bytes to 3 KiB (one input in five, so that the writes fall inside
// the head, the hit rows and the listing's slices), at its usual 1 MiB
// (one in 32) or else at 64 KiB (a short input's report in one write, as
// the command writes a short report; its buffers cost less to make); then
// the search text, then the strings file.
//
// Built with RICERCA_FUZZ_RIGHE_LUNGHE (fuzz_ricerca_righe_lunghe), the
// strings file's bytes are repeated to 100 KiB, so that its lines run far
// past the room a slice of the listing reserves and past blocks of any
// size, and its words past what the scan holds of one (read back from the
// file for their rows). Checking such an input takes a thousand times as
// long, so it is a target of its own: mixed with the rest, it would take
// all the time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "cerca.h"
#include "controllo_report.h"
#include "destinazione_memoria.h"
#include "modello.h"
#include "sorgente_memoria.h"

namespace {

void verifica(bool condizione, std::string_view cosa) {
  if (condizione) return;
  std::fprintf(stderr, "fuzz_ricerca: verifica fallita: %.*s\n",
               static_cast<int>(cosa.size()), cosa.data());
  std::abort();
}

// Block sizes from a seed byte: 0 means every byte asked (the search asks
// for 256 KiB at a time); otherwise random sizes, up to 8, 300, 4096 bytes
// or 256 KiB.
class Blocchi {
  static constexpr std::size_t kMassimi[] = {8, 300, 4096, 256 * 1024};

 public:
  explicit Blocchi(std::uint8_t seme)
      : tutto_(seme == 0), massimo_(kMassimi[seme & 3]), caso_(seme) {}
  std::size_t prossimo(std::size_t chiesti) {
    if (tutto_) return chiesti;
    return std::min<std::size_t>(1 + caso_() % massimo_, chiesti);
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
  OpzioniRicerca opzioni;
  opzioni.variante = dati[3] & 1 ? Variante::semplice : Variante::vettoriale;
  opzioni.filo_di_scrittura = (dati[3] & 0x1E) == 0;
  if (dati[4] >= 208)
    opzioni.soglia = 64 * std::size_t{dati[4] - 207u};
  else if (dati[4] < 200)
    opzioni.soglia = std::size_t{64} * 1024;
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

  // The first pass from the file's start is the scan's, with the long
  // words read back meanwhile; the next is the listing's. (A long word at
  // the start, read back, takes the listing's sizes early: any will do.)
  int passi = 0;
  SorgenteMemoria stringhe(
      contenuto, [&](std::uint64_t posizione, std::size_t n) {
        if (posizione == 0) ++passi;
        return (passi > 1 ? blocchi_elenco : blocchi_scansione).prossimo(n);
      });
  // Kept from one input to the next: its string's memory is reused.
  static DestinazioneMemoria memoria;
  memoria.testo.clear();
  memoria.pubblicato = false;
  const EsitoRicerca esito = cerca(stringhe, testo, memoria, {}, opzioni);
  verifica(!esito.errore_lettura && !esito.errore_report,
           "la ricerca in memoria e' fallita");
  verifica(memoria.pubblicato, "il report completo non e' pubblicato");
  const Risultato atteso = modello(testo, contenuto);
  verifica(esito.esatte == atteso.esatte &&
               esito.sottostringhe == atteso.sottostringhe,
           "conteggi diversi dal modello");
  std::string difetto =
      controllo::difetto_report(memoria.testo, testo, contenuto);
  verifica(difetto.empty(), difetto);
  return 0;
}
