// Console services that are the same on every platform: the input layer
// shared by key and line reads, the keys as whole key presses, the pause
// and the yes/no question.
#include "console.h"

#include <algorithm>
#include <cstdio>

#include "console_interna.h"
#include "testo.h"

namespace {

// Bytes read from standard input and not used yet; key reads and line reads
// share them, so nothing typed ahead is lost between the two.
std::string in_attesa;
std::size_t consumati = 0;
// Set once a read has met the end of input: every later read meets it too,
// so a terminal's end of input after a last line is not forgotten.
bool fine_input = false;

// How long a key read waits for the rest of a key that came in part: a
// terminal sends a key's bytes together, so only a lone ESC waits this.
constexpr int kAttesaSeguitoMs = 100;

// Reads more input into in_attesa; false at its end, or when `attesa_ms`
// (if not negative) passed with nothing new.
bool riempi(bool per_tasto, int attesa_ms = -1) {
  std::fflush(stdout);
  if (fine_input) return false;
  std::string dati;
  // A console read may give nothing (half a character held back): again.
  while (dati.empty()) {
    switch (leggi_ingresso(dati, per_tasto, attesa_ms)) {
      case Ingresso::fine:
        fine_input = true;
        return false;
      case Ingresso::niente:
        return false;
      case Ingresso::dati:
        break;
    }
  }
  in_attesa.erase(0, consumati);
  consumati = 0;
  in_attesa += dati;
  return true;
}

// A UTF-8 character as one key; a byte that starts none is a key alone.
std::size_t misura_utf8(const unsigned char* p, std::size_t n, bool completo) {
  if (std::size_t lunghezza = sequenza_utf8(p, n)) return lunghezza;
  const std::size_t attesa = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;
  const bool troncata =
      n < attesa && std::all_of(p + 1, p + n, continua_utf8);
  return troncata && !completo ? 0 : 1;
}

// A CSI (ESC [) or SS3 (ESC O) sequence whose introducer ends at `i`:
// parameter and intermediate bytes, then a final byte. A byte that may
// not be in it ends it before that byte.
std::size_t misura_sequenza(const unsigned char* p, std::size_t n,
                            std::size_t i, bool completo) {
  // The Linux console's F1 to F5: ESC [ [ and one letter.
  if (p[i - 1] == '[' && i < n && p[i] == '[') {
    if (i + 1 < n) return i + 2;
    return completo ? n : 0;
  }
  while (i < n && p[i] >= 0x20 && p[i] <= 0x3F) ++i;
  if (i < n) return p[i] >= 0x40 && p[i] <= 0x7E ? i + 1 : i;
  return completo ? n : 0;
}

}  // namespace

std::size_t misura_tasto(std::string_view byte, bool completo) {
  const auto* p = reinterpret_cast<const unsigned char*>(byte.data());
  const std::size_t n = byte.size();
  if (n == 0) return 0;
  if (p[0] >= 0xC2 && p[0] <= 0xF4) return misura_utf8(p, n, completo);
  if (p[0] != 0x1b) return 1;
  // A lone ESC is told from the start of a sequence only by the wait.
  if (n == 1) return completo ? 1 : 0;
  std::size_t introduttore = 1;
  if (p[1] == 0x1b) {
    // ESC and a cursor or function key (Alt with it), or two ESC keys.
    if (n == 2) return completo ? 1 : 0;
    if (p[2] != '[' && p[2] != 'O') return 1;
    introduttore = 2;
  }
  if (p[introduttore] == '[' || p[introduttore] == 'O')
    return misura_sequenza(p, n, introduttore + 1, completo);
  // ESC and one key: Alt with that key.
  if (p[1] >= 0xC2 && p[1] <= 0xF4) {
    std::size_t carattere = misura_utf8(p + 1, n - 1, completo);
    return carattere ? 1 + carattere : 0;
  }
  return 2;
}

void segna_fine_input() { fine_input = true; }

std::string leggi_tasto_intero() {
  std::fflush(stdout);
  if (consumati == in_attesa.size() && !riempi(true)) throw FineInput{};
  std::size_t lunghezza = 1;
  if (tasti_in_sequenze()) {
    for (;;) {
      std::string_view resto = std::string_view(in_attesa).substr(consumati);
      if ((lunghezza = misura_tasto(resto, false)) != 0) break;
      if (!riempi(true, kAttesaSeguitoMs)) {
        lunghezza = misura_tasto(
            std::string_view(in_attesa).substr(consumati), true);
        break;
      }
    }
  }
  std::string tasto = in_attesa.substr(consumati, lunghezza);
  consumati += lunghezza;
  return tasto;
}

char leggi_tasto() { return leggi_tasto_intero()[0]; }

std::string leggi_riga() {
  if (auto modificata = leggi_riga_modificabile()) return *modificata;
  std::string riga;
  bool letto_qualcosa = false;
  for (;;) {
    if (consumati == in_attesa.size() && !riempi(false)) {
      if (!letto_qualcosa) throw FineInput{};
      return riga;  // a last line without its line end
    }
    letto_qualcosa = true;
    std::size_t a_capo = in_attesa.find('\n', consumati);
    if (a_capo == std::string::npos) {
      riga.append(in_attesa, consumati, std::string::npos);
      consumati = in_attesa.size();
      continue;
    }
    riga.append(in_attesa, consumati, a_capo - consumati);
    consumati = a_capo + 1;
    if (!riga.empty() && riga.back() == '\r') riga.pop_back();
    return riga;
  }
}

void pausa() {
  scrivi("Premere un tasto per continuare . . . ");
  leggi_tasto();
  scrivi("\n");
}

char chiedi_si_no() {
  for (;;) {
    char c = minuscola(leggi_tasto());
    if (c == 's' || c == 'n') return c;
  }
}

void apri_documento(const std::string& nome_file) {
  std::fflush(stdout);
  if (apri_nel_visualizzatore(nome_file)) return;
  scrivi(
      "\n\n\tImpossibile aprire indexs.html nel visualizzatore "
      "predefinito.\n\n\t");
  pausa();
}
