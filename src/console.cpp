// Console services that are the same on every platform: the input layer
// shared by key and line reads, the pause and the yes/no question.
#include "console.h"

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

// Reads more input into in_attesa; false at its end.
bool riempi(bool per_tasto) {
  std::fflush(stdout);
  if (fine_input) return false;
  std::string dati;
  while (dati.empty()) {
    if (!leggi_ingresso(dati, per_tasto)) {
      fine_input = true;
      return false;
    }
  }
  in_attesa.erase(0, consumati);
  consumati = 0;
  in_attesa += dati;
  return true;
}

}  // namespace

char leggi_tasto() {
  std::fflush(stdout);
  if (consumati == in_attesa.size() && !riempi(true)) throw FineInput{};
  return in_attesa[consumati++];
}

std::string leggi_riga() {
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
