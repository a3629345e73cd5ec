// Checks a whole report against the naive model, for the fuzz target and the
// tests of hostile strings files: valid UTF-8 without NUL, the fixed markup
// (report_atteso.h) and nothing else (no tag, quote or entity comes from the
// data), each inserted value in its place, and the closing tags at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modello.h"
#include "report_atteso.h"
#include "utf8_valido.h"

namespace controllo {

// A value as the page holds it: no markup character may stand in it as it
// is, and every "&" starts one of the five entities. A value that is valid
// UTF-8 without NUL must read back exactly. Returns the defect, or "".
inline std::string difetto_valore(std::string_view regione,
                                  std::string_view valore) {
  static const std::string_view kEntita[] = {"&amp;", "&lt;", "&gt;", "&quot;",
                                             "&#39;"};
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
  const std::string segnaposto(kSegnaposto);
  std::vector<report_atteso::RigaElenco> elenco;
  for (const Riga& riga : linee) elenco.push_back({segnaposto, riga.a_capo});
  return report_atteso::documento(
      segnaposto, std::vector<std::string>(atteso.trovate.size(), segnaposto),
      atteso.esatte, atteso.sottostringhe, elenco);
}

// The first defect of `report`, the whole report of a search for `testo` in
// a strings file holding `contenuto`, or "" when there is none.
inline std::string difetto_report(std::string_view report,
                                  const std::string& testo,
                                  const std::string& contenuto) {
  if (!utf8_valido(report)) return "il report non e' UTF-8 valido";
  // Valid UTF-8, yet no browser shows it: a NUL must come out as U+FFFD.
  if (report.find('\0') != std::string_view::npos)
    return "un NUL dei dati e' nel report cosi' com'e'";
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
