// Fuzz target: arbitrary bytes become a search text and a strings file,
// which go through the word scan and the report writer in blocks of sizes
// taken from the input. The result is checked against the naive model: the
// same counts and hit words, and a report that is valid UTF-8, whose markup
// is exactly the program's own (no tag, quote or entity comes from the
// data) and that ends with the closing tags.
//
// Input: byte 0 and byte 1 choose the block sizes of the scan and of the
// listing, byte 2 the length of the search text, then the search text, then
// the strings file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "modello.h"
#include "report.h"
#include "scansione.h"

namespace {

void verifica(bool condizione, const char* cosa) {
  if (condizione) return;
  std::fprintf(stderr, "fuzz_ricerca: verifica fallita: %s\n", cosa);
  std::abort();
}

// Block sizes from a seed byte: 0 means the whole input in one block;
// otherwise random sizes, small or up to a few hundred bytes.
class Blocchi {
 public:
  explicit Blocchi(std::uint8_t seme)
      : tutto_(seme == 0), massimo_(seme & 1 ? 8 : 300), caso_(seme) {}
  std::size_t prossimo(std::size_t restanti) {
    if (tutto_) return restanti;
    return 1 + caso_() % massimo_;
  }

 private:
  bool tutto_;
  std::size_t massimo_;
  std::minstd_rand caso_;
};

// Well-formed UTF-8 as the standard defines it, decoded by code point, so it
// shares nothing with the program's own table of byte ranges.
bool utf8_valido(std::string_view s) {
  auto p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char b = p[i];
    std::size_t lunghezza;
    std::uint32_t cp, minimo;
    if (b < 0x80) { ++i; continue; }
    if ((b & 0xE0) == 0xC0) { lunghezza = 2; cp = b & 0x1F; minimo = 0x80; }
    else if ((b & 0xF0) == 0xE0) { lunghezza = 3; cp = b & 0x0F; minimo = 0x800; }
    else if ((b & 0xF8) == 0xF0) { lunghezza = 4; cp = b & 0x07; minimo = 0x10000; }
    else return false;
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

// A value inserted into the page: no markup character may stand in it
// as it is, and every "&" starts one of the five entities. A value that is
// valid UTF-8 without NUL must read back exactly.
void verifica_valore(std::string_view regione, std::string_view valore) {
  static const std::string_view kEntita[] = {"&amp;", "&lt;", "&gt;",
                                             "&quot;", "&#39;"};
  static const char kCaratteri[] = {'&', '<', '>', '"', '\''};
  std::string letto;
  for (std::size_t i = 0; i < regione.size();) {
    char c = regione[i];
    verifica(c != '<' && c != '>' && c != '"' && c != '\'',
             "un carattere di markup dei dati e' nel report cosi' com'e'");
    if (c != '&') {
      letto += c;
      ++i;
      continue;
    }
    bool riconosciuta = false;
    for (std::size_t e = 0; e < 5 && !riconosciuta; ++e) {
      if (regione.substr(i, kEntita[e].size()) == kEntita[e]) {
        letto += kCaratteri[e];
        i += kEntita[e].size();
        riconosciuta = true;
      }
    }
    verifica(riconosciuta, "una & dei dati non apre un'entita'");
  }
  if (utf8_valido(valore) && valore.find('\0') == std::string_view::npos)
    verifica(letto == valore, "un valore non si rilegge uguale nel report");
}

constexpr std::string_view kSegnaposto = "@@DATO@@";

// The report the program should write, with every inserted value replaced
// by a placeholder: the search text, the model's hit words, its lines.
std::string scheletro(const Risultato& atteso, const std::vector<Riga>& righe) {
  static DestinazioneMemoria memoria;
  static Report r(memoria);
  memoria.testo.clear();
  scrivi_testa(r, kSegnaposto);
  for (std::size_t i = 0; i < atteso.trovate.size(); ++i)
    scrivi_riga_trovata(r, kSegnaposto);
  scrivi_riepilogo(r, kSegnaposto, atteso.esatte, atteso.sottostringhe);
  for (const Riga& riga : righe)
    r.scrivi("<tr><td>" + std::string(kSegnaposto) +
             (riga.a_capo ? "\n</td></tr>" : "</td></tr>"));
  scrivi_chiusura(r);
  r.termina();
  return memoria.testo;
}

// The report must be the skeleton with each placeholder filled by a safe
// form of its value, in order.
void verifica_struttura(const std::string& report, const std::string& schema,
                        const std::vector<std::string_view>& valori) {
  std::vector<std::string_view> pezzi;
  std::string_view resto = schema;
  for (std::size_t dove; (dove = resto.find(kSegnaposto)) != resto.npos;) {
    pezzi.push_back(resto.substr(0, dove));
    resto.remove_prefix(dove + kSegnaposto.size());
  }
  pezzi.push_back(resto);
  verifica(pezzi.size() == valori.size() + 1, "scheletro e valori discordi");
  verifica(report.compare(0, pezzi[0].size(), pezzi[0]) == 0,
           "l'inizio del report non e' quello atteso");
  std::size_t pos = pezzi[0].size();
  for (std::size_t i = 1; i < pezzi.size(); ++i) {
    // Every piece after a value holds a "<", which no value may hold, so
    // the first match is the right one.
    std::size_t dove = report.find(pezzi[i], pos);
    verifica(dove != std::string::npos,
             "il markup dopo un valore manca o e' cambiato");
    verifica_valore(std::string_view(report).substr(pos, dove - pos),
                    valori[i - 1]);
    pos = dove + pezzi[i].size();
  }
  verifica(pos == report.size(), "il report continua dopo la chiusura");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati,
                                      std::size_t dimensione) {
  if (dimensione < 3) return 0;
  std::string_view ingresso(reinterpret_cast<const char*>(dati), dimensione);
  Blocchi blocchi_scansione(dati[0]);
  Blocchi blocchi_elenco(dati[1]);
  ingresso.remove_prefix(3);
  std::size_t lunghezza_testo = std::min<std::size_t>(dati[2], ingresso.size());
  const std::string testo(ingresso.substr(0, lunghezza_testo));
  const std::string contenuto(ingresso.substr(lunghezza_testo));
  // The search command never searches for an empty text.
  if (testo.empty()) return 0;

  // A report holds a large buffer; making one per input would spend most of
  // the time mapping memory. After termina() it is as good as new.
  static DestinazioneMemoria memoria;
  static Report report(memoria);
  memoria.testo.clear();
  scrivi_testa(report, testo);
  Risultato ottenuto;
  Scansione scansione(testo, [&](std::string_view parola) {
    ottenuto.trovate.emplace_back(parola);
    scrivi_riga_trovata(report, parola);
  });
  for (std::size_t i = 0; i < contenuto.size();) {
    std::size_t n =
        std::min(blocchi_scansione.prossimo(contenuto.size() - i),
                 contenuto.size() - i);
    scansione.blocco(contenuto.data() + i, n);
    i += n;
  }
  scansione.fine();
  ottenuto.esatte = scansione.esatte();
  ottenuto.sottostringhe = scansione.sottostringhe();
  const Risultato atteso = modello(testo, contenuto);
  verifica(ottenuto == atteso, "conteggi o parole trovate diversi dal modello");

  scrivi_riepilogo(report, testo, ottenuto.esatte, ottenuto.sottostringhe);
  // The listing as the file copy feeds it: what a block leaves unused is
  // handed back in front of the next one.
  ElencoContenuto elenco(report);
  std::string riporto;
  for (std::size_t i = 0;;) {
    std::size_t n = std::min(blocchi_elenco.prossimo(contenuto.size() - i),
                             contenuto.size() - i);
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
  verifica(report.termina(), "la scrittura in memoria e' fallita");
  const std::string& r = memoria.testo;

  verifica(utf8_valido(r), "il report non e' UTF-8 valido");
  constexpr std::string_view kChiusura =
      "\n\t</table>\n\t</center>\n\t</body>\n</html>";
  verifica(r.size() >= kChiusura.size() &&
               r.compare(r.size() - kChiusura.size(), kChiusura.size(),
                         kChiusura) == 0,
           "il report non finisce con i tag di chiusura");

  const std::vector<Riga> linee = righe(contenuto);
  std::vector<std::string_view> valori{testo};
  for (const std::string& parola : atteso.trovate) valori.push_back(parola);
  valori.push_back(testo);
  for (const Riga& riga : linee) valori.push_back(riga.testo);
  verifica_struttura(r, scheletro(atteso, linee), valori);
  return 0;
}
