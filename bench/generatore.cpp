// Deterministic strings files for the benchmark, from a word list.
#include "generatore.h"

#include <fstream>
#include <stdexcept>

#include "testo.h"

namespace {

// splitmix64: fixed and portable, unlike the standard distributions.
std::uint64_t prossimo(std::uint64_t& stato) {
  // The state itself only steps by an odd constant, wrapping modulo 2^64, so it takes every 64-bit
  // value before repeating; the mixing works on a copy.
  std::uint64_t z = (stato += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

GeneratoreStringhe::GeneratoreStringhe(const std::string& dizionario,
                                       std::uint64_t dimensione)
    : dimensione_(dimensione) {
  std::ifstream in(dizionario, std::ios::binary);
  if (!in) throw std::runtime_error("impossibile leggere " + dizionario);
  std::string parola;
  while (std::getline(in, parola)) {
    if (!parola.empty() && parola.back() == '\r') parola.pop_back();
    parola = in_minuscolo(parola);
    if (parola.empty() || parola.find(' ') != std::string::npos) continue;
    if (conta_caratteri(parola) > 40) continue;
    // Tested after folding, so a capitalised form of the rare word is left out too.
    if (parola.find(kParolaRara) != std::string::npos) continue;
    parole_.push_back(parola);
  }
  if (parole_.empty()) throw std::runtime_error(dizionario + " e' vuoto");
  // Needs parole_ filled: a line is drawn by a remainder modulo its size.
  riga_ = nuova_riga();
}

std::string GeneratoreStringhe::nuova_riga() {
  std::uint64_t quota = dimensione_ / (kVolteRara + 1);
  // The rare lines fall due at quarters of the size: for 64 MiB, once 16, 32 and 48 MiB have been
  // given out.
  if (rare_scritte_ < kVolteRara &&
      totale_ >= quota * static_cast<std::uint64_t>(rare_scritte_ + 1)) {
    ++rare_scritte_;
    return std::string(kParolaRara) + '\n';
  }
  // Mostly one word a line; some lines are short phrases.
  std::uint64_t r = prossimo(stato_) % 100;
  // Of 100 draws, 0-79 give one word, 80-94 two, 95-99 three.
  int parole = r < 80 ? 1 : r < 95 ? 2 : 3;
  std::string riga = parole_[prossimo(stato_) % parole_.size()];
  for (int i = 1; i < parole; ++i) {
    const std::string& altra = parole_[prossimo(stato_) % parole_.size()];
    // The joining space counts: 20 + 1 + 19 characters fit, 20 + 1 + 20 end the phrase early.
    if (conta_caratteri(riga) + 1 + conta_caratteri(altra) > 40) break;
    riga += ' ';
    riga += altra;
  }
  return riga + '\n';
}

bool GeneratoreStringhe::riempi(std::string& out, std::size_t capienza) {
  for (;;) {
    // The first line that would pass the total ends the file, even if a shorter one would fit.
    if (totale_ + riga_.size() > dimensione_) return false;
    // The line stays in riga_ for the next call, so block size never changes the sequence.
    if (out.size() + riga_.size() > capienza) return true;
    out += riga_;
    totale_ += riga_.size();
    riga_ = nuova_riga();
  }
}

std::string GeneratoreStringhe::file_intero(const std::string& dizionario,
                                            std::uint64_t dimensione) {
  GeneratoreStringhe g(dizionario, dimensione);
  std::string out;
  out.reserve(dimensione);
  // With capienza equal to the total, the end test fires first, so one call completes the file.
  g.riempi(out, dimensione);
  return out;
}
