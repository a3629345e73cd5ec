#include "scansione.h"

#include <utility>

namespace {

bool separatore(char c) { return c == ' ' || c == '\n'; }

// The end of the word that a separator at `fine` closes: a CR before a line
// feed is part of the line end, not of the word.
const char* fine_parola(const char* inizio, const char* fine) {
  if (*fine == '\n' && fine > inizio && fine[-1] == '\r') return fine - 1;
  return fine;
}

}  // namespace

bool ricerca_sottostringa(std::string_view testo, std::string_view parola) {
  return parola.find(testo) != std::string_view::npos;
}

Scansione::Scansione(std::string testo, Trovata trovata, Variante variante)
    : testo_(std::move(testo)),
      trovata_(std::move(trovata)),
      cercatore_(testo_, variante),
      testo_con_separatore_(testo_.find_first_of(" \n") != std::string::npos) {}

void Scansione::classifica(std::string_view parola) {
  if (parola.empty()) return;
  if (parola == testo_) {
    ++esatte_;
  } else if (parola.size() > testo_.size() &&
             ricerca_sottostringa(testo_, parola)) {
    ++sottostringhe_;
    trovata_(parola);
  }
}

void Scansione::esamina(const char* dati, std::size_t n) {
  // Words hold no separators, so such a text is in none of them.
  if (testo_con_separatore_ || testo_.empty()) return;
  const char* fine = dati + n;
  const char* da = dati;
  // Only words around an occurrence of the text can count, so jump from
  // one occurrence to the next and look for the word's bounds there.
  while (const char* trovato = cercatore_.trova(da, fine)) {
    const char* inizio = trovato;
    while (inizio > dati && !separatore(inizio[-1])) --inizio;
    const char* dopo = trovato + testo_.size();
    while (!separatore(*dopo)) ++dopo;  // dati ends with a separator
    const char* ultimo = fine_parola(inizio, dopo);
    if (trovato + testo_.size() > ultimo) {
      // The occurrence takes in the CR of a CR LF: not within the word.
      da = trovato + 1;
      continue;
    }
    std::string_view parola(inizio, static_cast<std::size_t>(ultimo - inizio));
    if (parola.size() == testo_.size()) {
      ++esatte_;
    } else {
      ++sottostringhe_;
      trovata_(parola);
    }
    da = dopo + 1;
  }
}

void Scansione::blocco(const char* dati, std::size_t n) {
  const char* fine = dati + n;
  const char* p = dati;
  if (!parola_aperta_.empty()) {
    const char* sep = p;
    while (sep < fine && !separatore(*sep)) ++sep;
    parola_aperta_.append(p, static_cast<std::size_t>(sep - p));
    if (sep == fine) return;
    if (*sep == '\n' && !parola_aperta_.empty() &&
        parola_aperta_.back() == '\r')
      parola_aperta_.pop_back();
    classifica(parola_aperta_);
    parola_aperta_.clear();
    p = sep + 1;
  }
  const char* ultimo_sep = fine;
  while (ultimo_sep > p && !separatore(ultimo_sep[-1])) --ultimo_sep;
  // Now [p, ultimo_sep) holds whole words; the rest is cut by the block.
  if (ultimo_sep > p) esamina(p, static_cast<std::size_t>(ultimo_sep - p));
  parola_aperta_.assign(ultimo_sep, static_cast<std::size_t>(fine - ultimo_sep));
}

void Scansione::fine() {
  classifica(parola_aperta_);
  parola_aperta_.clear();
}
