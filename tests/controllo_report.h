// Checks a whole report against the naive model, for the fuzz target and the
// tests of hostile strings files: valid UTF-8, the program's own markup and
// nothing else (no tag, quote or entity comes from the data), each inserted
// value in its place, and the closing tags at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "destinazione_memoria.h"
#include "modello.h"
#include "report.h"

namespace controllo {

// Well-formed UTF-8 as the standard defines it, decoded by code point, so it
// shares nothing with the program's own table of byte ranges.
inline bool utf8_valido(std::string_view s) {
  auto p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char b = p[i];
    std::size_t lunghezza;
    std::uint32_t cp, minimo;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0) {
      lunghezza = 2, cp = b & 0x1F, minimo = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      lunghezza = 3, cp = b & 0x0F, minimo = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      lunghezza = 4, cp = b & 0x07, minimo = 0x10000;
    } else {
      return false;
    }
    if (i + lunghezza > n) return false;
    for (std::size_t k = 1; k < lunghezza; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += lunghezza;
  }
  return true;
}

// A value as the page holds it: no markup character may stand in it as it
// is, and every "&" starts one of the five entities. A value that is valid
// UTF-8 without NUL must read back exactly. Returns the defect, or "".
inline std::string difetto_valore(std::string_view regione,
                                  std::string_view valore) {
  static const std::string_view kEntita[] = {"&amp;", "&lt;", "&gt;",
                                             "&quot;", "&#39;"};
  static const char kCaratteri[] = {'&', '<', '>', '"', '\''};
  const bool rileggibile =
      utf8_valido(valore) && valore.find('\0') == std::string_view::npos;
  if (regione.find_first_of("&<>\"'") == std::string_view::npos) {
    if (rileggibile && regione != valore)
      return "un valore non si rilegge uguale nel report";
    return "";
  }
  std::string letto;
  letto.reserve(regione.size());
  for (std::size_t i = 0; i < regione.size();) {
    std::size_t speciale = regione.find_first_of("&<>\"'", i);
    letto.append(regione.substr(i, speciale - i));
    if (speciale == std::string_view::npos) break;
    i = speciale;
    if (regione[i] != '&')
      return "un carattere di markup dei dati e' nel report cosi' com'e'";
    std::size_t e = 0;
    while (e < 5 && regione.substr(i, kEntita[e].size()) != kEntita[e]) ++e;
    if (e == 5) return "una & dei dati non apre un'entita'";
    letto += kCaratteri[e];
    i += kEntita[e].size();
  }
  if (rileggibile && letto != valore)
    return "un valore non si rilegge uguale nel report";
  return "";
}

inline constexpr std::string_view kSegnaposto = "@@DATO@@";

// The report the program should write, with every inserted value replaced
// by a placeholder: the search text, the model's hit words, its lines.
inline std::string scheletro(const Risultato& atteso,
                             const std::vector<Riga>& linee) {
  // A report holds a large buffer, and the fuzz target calls this for every
  // input: one reused report saves mapping that memory each time. After
  // termina() it is as good as new.
  static DestinazioneMemoria memoria;
  static BufferReport r(memoria);
  memoria.testo.clear();
  scrivi_testa(r, kSegnaposto);
  for (std::size_t i = 0; i < atteso.trovate.size(); ++i)
    scrivi_riga_trovata(r, kSegnaposto);
  scrivi_riepilogo(r, kSegnaposto, atteso.esatte, atteso.sottostringhe);
  for (const Riga& riga : linee)
    r.scrivi("<tr><td>" + std::string(kSegnaposto) +
             (riga.a_capo ? "\n</td></tr>" : "</td></tr>"));
  scrivi_chiusura(r);
  r.termina();
  return memoria.testo;
}

// The first defect of `report`, the whole report of a search for `testo` in
// a strings file holding `contenuto`, or "" when there is none.
inline std::string difetto_report(std::string_view report,
                                  const std::string& testo,
                                  const std::string& contenuto) {
  if (!utf8_valido(report)) return "il report non e' UTF-8 valido";
  constexpr std::string_view kChiusura =
      "\n\t</table>\n\t</center>\n\t</body>\n</html>";
  if (report.size() < kChiusura.size() ||
      report.substr(report.size() - kChiusura.size()) != kChiusura)
    return "il report non finisce con i tag di chiusura";

  const Risultato atteso = modello(testo, contenuto);
  const std::vector<Riga> linee = righe(contenuto);
  std::vector<std::string_view> valori{testo};
  for (const std::string& parola : atteso.trovate) valori.push_back(parola);
  valori.push_back(testo);
  for (const Riga& riga : linee) valori.push_back(riga.testo);

  // The report must be the skeleton with each placeholder filled by a safe
  // form of its value, in order.
  const std::string schema = scheletro(atteso, linee);
  std::vector<std::string_view> pezzi;
  std::string_view resto = schema;
  for (std::size_t dove; (dove = resto.find(kSegnaposto)) != resto.npos;) {
    pezzi.push_back(resto.substr(0, dove));
    resto.remove_prefix(dove + kSegnaposto.size());
  }
  pezzi.push_back(resto);
  if (report.substr(0, pezzi[0].size()) != pezzi[0])
    return "l'inizio del report non e' quello atteso";
  std::size_t pos = pezzi[0].size();
  for (std::size_t i = 1; i < pezzi.size(); ++i) {
    // Every piece after a value holds a "<", which no value may hold, so
    // the first match is the right one.
    std::size_t dove = report.find(pezzi[i], pos);
    if (dove == std::string_view::npos)
      return "il markup dopo il valore " + std::to_string(i) +
             " manca o e' cambiato";
    std::string difetto =
        difetto_valore(report.substr(pos, dove - pos), valori[i - 1]);
    if (!difetto.empty())
      return difetto + " (valore " + std::to_string(i) + ")";
    pos = dove + pezzi[i].size();
  }
  if (pos != report.size()) return "il report continua dopo la chiusura";
  return "";
}

}  // namespace controllo
