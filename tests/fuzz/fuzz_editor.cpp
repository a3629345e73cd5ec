// Fuzz target: arbitrary bytes become steps on the line editor at an
// emulated terminal (libvterm, or the model that reflows its rows), each
// step checked by the bench (tests/banco/banco_editor.h) against its own model
// of the line: the text, the part shown, the cursor's cell, the rows above
// kept, nothing else left on the screen, the bytes written in proportion.
//
// Input: byte 0 picks the terminal (bit 0) and whether '<' '>' may mark
// hidden text (bit 1), byte 1 the width (1 to 200); then the steps, each
// an opcode byte and what it takes:
//   a key of banco::kTasti, or a character of banco::kAlfabeto (1 byte);
//   a paste (a length, then characters of the alphabet, a line end or a
//   tab);
//   key bytes as a terminal might send anything (a length, the bytes),
//   decoded as the driver decodes them: the characters outside the
//   alphabet, whose widths the terminals do not agree on, are left out;
//   a resize (width 2 to 200);
//   the terminal's answers kept, given, or lost.
// After Enter or Ctrl-D the program's screen is written again and a new
// editor starts, the history kept.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "banco_editor.h"
#include "colonne.h"

namespace {

constexpr std::size_t kPassiMassimi = 300;

class Lettore {
 public:
  Lettore(const std::uint8_t* dati, std::size_t n) : dati_(dati), n_(n) {}
  bool finito() const { return i_ >= n_; }
  std::uint8_t byte() { return i_ < n_ ? dati_[i_++] : 0; }

 private:
  const std::uint8_t* dati_;
  std::size_t n_, i_ = 0;
};

bool nell_alfabeto(std::string_view carattere) {
  for (std::string_view c : banco::kAlfabeto)
    if (c == carattere) return true;
  return false;
}

// Text of the alphabet alone (a paste cleaned to one line has spaces for
// its line ends and tabs).
bool tutto_nell_alfabeto(std::string_view testo) {
  for (std::size_t i = 0; i < testo.size();) {
    const std::size_t n = terminale::lunghezza_utf8(testo[i]);
    if (!nell_alfabeto(testo.substr(i, n))) return false;
    i += n;
  }
  return true;
}

bool ridimensioni_al_riflusso() {
  // Read once, before any input.
  static const bool si = std::getenv("RICERCA_FUZZ_RIFLUSSO") != nullptr;
  return si;
}

}  // namespace

// libFuzzer's entry point, called by libFuzzer's own main().
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  Lettore l(dati, n);
  const std::uint8_t scelta = l.byte();
  banco::Opzioni opzioni;
  opzioni.colonne = 1 + l.byte() % 200;
  const bool riflusso = (scelta & 1) != 0;
  banco::Banco banco(riflusso ? terminale::schermo_riflusso(80, 24)
                              : terminale::schermo_vterm(80, 24),
                     opzioni);
  constexpr std::size_t kTasti = std::size(banco::kTasti);
  constexpr std::size_t kAlfabeto = std::size(banco::kAlfabeto);
  std::string passi;  // for the message
  for (std::size_t passo = 0; passo < kPassiMassimi && !l.finito(); ++passo) {
    if (banco.finito()) {
      banco.ricomincia();
      passi += "| ricomincia\n";
    }
    const std::size_t codice = l.byte() % (kTasti + 7);
    if (codice < kTasti) {
      passi += std::string(banco::kTasti[codice].nome) + "\n";
      banco.premi(banco::kTasti[codice].byte);
    } else if (codice == kTasti) {
      const std::string_view c = banco::kAlfabeto[l.byte() % kAlfabeto];
      passi += "carattere " + std::string(c) + "\n";
      banco.premi(c);
    } else if (codice == kTasti + 1) {
      std::string testo;
      for (int k = l.byte(); k > 0 && !l.finito(); --k) {
        const std::size_t i = l.byte() % (kAlfabeto + 2);
        testo += i < kAlfabeto    ? banco::kAlfabeto[i]
                 : i == kAlfabeto ? "\n"
                                  : "\t";
      }
      passi += "incolla «" + testo + "»\n";
      banco.premi(banco::incollato(testo));
    } else if (codice == kTasti + 2) {
      std::string byte;
      for (int k = l.byte() % 16; k > 0 && !l.finito(); --k)
        byte += static_cast<char>(l.byte());
      passi += "byte (" + std::to_string(byte.size()) + ")\n";
      for (std::size_t i = 0; i < byte.size() && !banco.finito();) {
        Tasto tasto;
        const std::size_t lunghezza =
            decodifica_tasto(std::string_view(byte).substr(i), true, tasto);
        if (lunghezza == 0) break;
        i += lunghezza;
        const bool testo = tasto.tipo == TipoTasto::carattere ||
                           tasto.tipo == TipoTasto::incolla;
        if (testo && !tutto_nell_alfabeto(tasto.testo)) continue;
        // No answer comes unasked.
        if (tasto.tipo == TipoTasto::posizione) continue;
        banco.tasto(tasto);
      }
    } else if (codice == kTasti + 3) {
      // The window's width from 2 columns (in one, a wide character cannot be
      // shown, and terminals and models part on where it goes); its height
      // stays. Resizes that change the height of a terminal that wraps its rows
      // again (tmux pulls rows back from its history) and windows one row high
      // are left to the bench's own cases: where the prompt's rows scroll away,
      // what stands above the line is the terminal's.
      const int colonne = std::max(2, 1 + l.byte() % 200), righe = 24;
      // At the reflowing model only the bench's own resizes, unless
      // RICERCA_FUZZ_RIFLUSSO is set: the model follows tmux where tmux was
      // seen, and some rows of wide characters wrapped several times over,
      // or a line's own row after a narrow window, are not among those
      // (tests/fuzz/aperti-editor holds such inputs, still open).
      if (riflusso && !ridimensioni_al_riflusso()) continue;
      passi += "finestra " + std::to_string(colonne) + "x" +
               std::to_string(righe) + "\n";
      banco.ridimensiona(colonne, righe);
    } else if (codice == kTasti + 4) {
      passi += "risposte trattenute\n";
      banco.trattieni_risposte(true);
    } else if (codice == kTasti + 5) {
      passi += "risposte date\n";
      banco.trattieni_risposte(false);
      banco.rispondi();
    } else {
      passi += "nessuna risposta\n";
      banco.trattieni_risposte(false);
      banco.nessuna_risposta();
    }
    if (!banco.errori().empty()) {
      std::fprintf(stderr, "fuzz_editor: %d colonne, %s\npassi:\n%s\n%s\n",
                   opzioni.colonne, riflusso ? "riflusso" : "libvterm",
                   passi.c_str(), banco.errori().c_str());
      std::abort();
    }
  }
  return 0;
}
