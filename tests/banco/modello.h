// The deliberately naive model of a search that the unit tests and the fuzz
// target check the program against: split into words, compare, find.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A line as the program stores it and a text as it searches for it: "A"
// to "Z" folded, every other byte as it is.
inline std::string minuscole(std::string testo) {
  for (char& c : testo)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return testo;
}

struct Risultato {
  std::uint64_t esatte = 0;
  std::uint64_t sottostringhe = 0;
  std::vector<std::string> trovate;
  bool operator==(const Risultato&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Risultato& r) {
  os << "esatte " << r.esatte << ", sottostringhe " << r.sottostringhe
     << ", trovate [";
  for (const auto& t : r.trovate) os << '"' << t << "\" ";
  return os << "]";
}

// The plainest reading of the rules: split at space and LF (a CR right
// before a LF belongs to the line end), then compare each word.
inline Risultato modello(const std::string& testo,
                         const std::string& contenuto) {
  Risultato r;
  std::string parola;
  auto chiudi = [&] {
    if (parola.empty()) {
    } else if (parola == testo) {
      ++r.esatte;
    } else if (parola.size() > testo.size() &&
               parola.find(testo) != std::string::npos) {
      ++r.sottostringhe;
      r.trovate.push_back(parola);
    }
    parola.clear();
  };
  for (char c : contenuto) {
    if (c == ' ') {
      chiudi();
    } else if (c == '\n') {
      if (!parola.empty() && parola.back() == '\r') parola.pop_back();
      chiudi();
    } else {
      parola += c;
    }
  }
  chiudi();
  return r;
}

// One line of the strings file as the content listing shows it.
struct Riga {
  std::string testo;  // without its line end (LF, or CR LF)
  bool a_capo;        // false only for a last line without a line end
};

inline std::vector<Riga> righe(const std::string& contenuto) {
  std::vector<Riga> r;
  std::size_t inizio = 0;
  while (inizio < contenuto.size()) {
    std::size_t a_capo = contenuto.find('\n', inizio);
    bool con_a_capo = a_capo != std::string::npos;
    std::string riga = contenuto.substr(
        inizio, con_a_capo ? a_capo - inizio : std::string::npos);
    if (con_a_capo && !riga.empty() && riga.back() == '\r') riga.pop_back();
    r.push_back({riga, con_a_capo});
    inizio = con_a_capo ? a_capo + 1 : contenuto.size();
  }
  return r;
}
