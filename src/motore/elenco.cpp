// The content listing of the report: the strings file copied into table
// rows, made safe HTML. It runs over every byte of the file, so where the
// processor allows it finds the bytes that need care 64 at a time and
// copies the plain stretches between them 16 bytes per store.
#include "elenco.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "html.h"
#include "testo.h"

#if RICERCA_SSE2
#include <emmintrin.h>
#endif

namespace {

// Input handled per reservation of output room.
constexpr std::size_t kFetta = 4096;
// The most output one input byte makes: a LF closing its row and opening
// the next.
constexpr std::size_t kMassimoPerByte = 19;
// Room for the stores that reach past the slice's last output byte.
constexpr std::size_t kMargine = 2048;
static_assert(kFetta * kMassimoPerByte + kMargine <=
              BufferReport::kRiservaMassima);

constexpr std::string_view kApriRiga = "<tr><td>";
constexpr std::string_view kChiudiRiga = "\n</td></tr>";
constexpr std::string_view kChiudiEApri = "\n</td></tr><tr><td>";

// Bytes of the listing that are copied as they are: the ASCII that HTML
// text keeps, but the line ends.
struct TabellaSemplici {
  bool semplice[256]{};
  constexpr TabellaSemplici() {
    for (int b = 0; b < 0x80; ++b) semplice[b] = kSostitutiHtml[b].empty();
    semplice[static_cast<unsigned char>('\n')] = false;
    semplice[static_cast<unsigned char>('\r')] = false;
  }
};
constexpr TabellaSemplici kSemplici;

char* copia(char* o, std::string_view s) {
  std::memcpy(o, s.data(), s.size());
  return o + s.size();
}

#if RICERCA_SSE2

// The fast loop stops this many bytes before the block's end, so that its
// loads (a group of 64, 32 past a segment, 4 past a UTF-8 lead) stay inside
// the block.
constexpr std::size_t kCoda = 104;
// The fast loop may run past its limit by the rest of a group of 64 and a
// UTF-8 sequence, and its stores reach up to 31 bytes past its output.
static_assert(kMargine >= (64 + 3) * kMassimoPerByte + 32 + kApriRiga.size());

__m128i carica(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void deponi(char* o, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
}

// Bytes that may not be plain, one bit each: those below 0x40 other than
// the space, and those above 0x7F (negative when signed). Letters, the bulk
// of any word list, never are; nor are the two bytes of a two-byte UTF-8
// sequence (C2 to DF, then 80 to BF), which hold the letters of most
// languages other than English, Italian's accented vowels among them.
std::uint64_t forse_speciali_64(const unsigned char* p) {
  std::uint64_t forse = 0;
  std::uint64_t inizi = 0;
  std::uint64_t seguiti = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const __m128i v = carica(p + 16 * k);
    const __m128i bassi = _mm_cmplt_epi8(v, _mm_set1_epi8(0x40));
    const __m128i spazi = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    // Signed, 80 to BF are -128 to -65 and C2 to DF are -62 to -33.
    const __m128i seguito = _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
    const __m128i inizio = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)),
                                         _mm_cmplt_epi8(v, _mm_set1_epi8(-32)));
    auto bit = [k](__m128i m) {
      return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m))}
             << (16 * k);
    };
    forse |= bit(_mm_andnot_si128(spazi, bassi));
    inizi |= bit(inizio);
    seguiti |= bit(seguito);
  }
  // A sequence cut by the group's end is left to the careful path.
  const std::uint64_t coppie = inizi & (seguiti >> 1);
  return forse & ~(coppie | coppie << 1);
}

// Copies n bytes, 16 at a time; up to 31 bytes past either end may be
// read or written.
void copia_tratto(char* o, const unsigned char* da, std::size_t n) {
  deponi(o, carica(da));
  deponi(o + 16, carica(da + 16));
  for (std::size_t j = 32; j < n; j += 16) deponi(o + j, carica(da + j));
}

// What each ASCII byte becomes inside a line, padded to 32 bytes so that
// it is written with two 16-byte stores: itself when plain, its entity,
// U+FFFD for NUL, and for a LF the end of its row and the start of the
// next (bytes always follow it here). CR is not in it: whether a LF
// follows decides.
struct Sostituti {
  struct Voce {
    alignas(16) char testo[32] = {};
  };
  Voce voce[128];
  int lunghezza[256] = {};  // 0: not in the table (CR, above 0x7F)
  constexpr Sostituti() {
    auto metti = [this](unsigned char b, std::string_view t) {
      for (std::size_t j = 0; j < t.size(); ++j) voce[b].testo[j] = t[j];
      lunghezza[b] = static_cast<int>(t.size());
    };
    for (int b = 0; b < 128; ++b) {
      const char c = static_cast<char>(b);
      if (kSemplici.semplice[b])
        metti(static_cast<unsigned char>(b), std::string_view(&c, 1));
      else if (!kSostitutiHtml[b].empty())
        metti(static_cast<unsigned char>(b), kSostitutiHtml[b]);
    }
    metti('\n', kChiudiEApri);
  }
};
constexpr Sostituti kSostituti;

void scrivi_voce(char* o, unsigned char b) {
  const char* t = kSostituti.voce[b].testo;
  deponi(o, _mm_load_si128(reinterpret_cast<const __m128i*>(t)));
  deponi(o + 16, _mm_load_si128(reinterpret_cast<const __m128i*>(t + 16)));
}

// Where in p[i..) the bytes that may not be plain are, 64 bytes at a time
// while a group starts before limite: offsets from i into `posti`, which
// has room for limite - i + 72 of them. Returns how many; *termine gets
// the end of the last group.
std::size_t trova_speciali(const unsigned char* p, std::size_t i,
                           std::size_t limite, std::uint32_t* posti,
                           std::size_t* termine) {
  constexpr std::uint64_t kAlto = std::uint64_t{1} << 63;
  std::size_t conta = 0;
  std::size_t g = i;
  for (; g < limite; g += 64) {
    std::uint64_t maschera = forse_speciali_64(p + g);
    const auto base = static_cast<std::uint32_t>(g - i);
    // Eight are written whether they are there or not (a group rarely has
    // more), so that the loop has no branch to mispredict; the count moves
    // on by those that are.
    std::uint32_t* scritti = posti + conta;
    for (int r = 0; r < 8; ++r) {
      scritti[r] =
          base + static_cast<std::uint32_t>(primo_bit(maschera | kAlto));
      conta += maschera != 0 ? 1 : 0;
      maschera &= maschera - 1;
    }
    while (maschera != 0) {
      posti[conta++] = base + static_cast<std::uint32_t>(primo_bit(maschera));
      maschera &= maschera - 1;
    }
  }
  *termine = g;
  return conta;
}

// A byte found by trova_speciali that the table does not cover: CR, or
// above 0x7F. Writes its output at *o; moves *copiato (input already in the
// output) and *usato (input that needs nothing more) past it.
void altro_speciale(const unsigned char* p, std::size_t dove, char** o,
                    std::size_t* copiato, std::size_t* usato) {
  const unsigned char b = p[dove];
  if (b == '\r') {
    if (p[dove + 1] == '\n') {  // CR LF is a line end like LF
      scrivi_voce(*o, '\n');
      *o += kSostituti.lunghezza[static_cast<unsigned char>('\n')];
      *copiato = *usato = dove + 2;
    } else {  // a lone CR stays
      *(*o)++ = '\r';
      *copiato = *usato = dove + 1;
    }
    return;
  }
  std::size_t l = (b >= 0xC2 && b <= 0xDF && (p[dove + 1] & 0xC0) == 0x80)
                      ? 2
                      : sequenza_utf8(p + dove, 4);
  if (l != 0) {  // valid UTF-8 is copied with the next stretch
    *copiato = dove;
    *usato = dove + l;
  } else {
    std::string_view c = carattere_1252(b);
    std::memcpy(*o, c.data(), c.size());
    *o += c.size();
    *copiato = *usato = dove + 1;
  }
}

// The rows of p[i..) in groups of 64 bytes while a group starts before
// limite, limite - i at most kFetta, a row open and limite + kCoda at most
// the block's end. Where the bytes that may not be plain are is found
// first; then the stretch of plain bytes before each is copied in one go,
// and its output written. Leaves i where it stopped (past limite, after
// the last group), a row still open; returns where the output goes on.
char* righe_sse2(const unsigned char* p, std::size_t& i, std::size_t limite,
                 char* o) {
  std::uint32_t posti[kFetta + 72];
  std::size_t g;
  // A copy the compiler need not reload after each store through o.
  const std::size_t inizio = i;
  const std::size_t conta = trova_speciali(p, inizio, limite, posti, &g);
  std::size_t copiato = inizio;  // input before this is in the output
  std::size_t usato = inizio;    // input before this needs nothing more
  for (std::size_t k = 0; k < conta; ++k) {
    const std::size_t dove = inizio + posti[k];
    copia_tratto(o, p + copiato, dove - copiato);
    o += dove - copiato;
    const unsigned char b = p[dove];
    const int lunghezza = kSostituti.lunghezza[b];
    if (lunghezza != 0) {
      scrivi_voce(o, b);
      o += lunghezza;
      copiato = usato = dove + 1;
      continue;
    }
    altro_speciale(p, dove, &o, &copiato, &usato);
    // The rest of a UTF-8 sequence or the LF of a CR LF is used already.
    while (k + 1 < conta && inizio + posti[k + 1] < usato) ++k;
  }
  const std::size_t termine = std::max(g, usato);
  copia_tratto(o, p + copiato, termine - copiato);
  o += termine - copiato;
  i = termine;
  return o;
}

#endif

}  // namespace

ElencoContenuto::ElencoContenuto(BufferReport& report, Variante variante)
    : report_(report),
      variante_(RICERCA_SSE2 ? variante : Variante::semplice) {}

bool ElencoContenuto::speciale(const unsigned char* p, std::size_t& i,
                               std::size_t n, char*& o, bool ultimo) {
  const unsigned char b = p[i];
  if (b == '\n') {
    // Most lines are followed by another: open its row right away.
    if (i + 1 < n) {
      o = copia(o, kChiudiEApri);
    } else {
      o = copia(o, kChiudiRiga);
      in_riga_ = false;
    }
    ++i;
  } else if (b == '\r') {
    if (i + 1 == n && !ultimo) return false;  // is it the CR of a CR LF?
    if (i + 1 == n || p[i + 1] != '\n') *o++ = '\r';
    ++i;
  } else if (b < 0x80) {
    o = copia(o, kSostitutiHtml[b]);
    ++i;
  } else {
    std::size_t l = sequenza_utf8(p + i, n - i);
    if (l == 0 && n - i < 4 && !ultimo) return false;  // may be cut short
    if (l == 0) {
      o = copia(o, carattere_1252(b));
      ++i;
    } else {
      o = copia(o, std::string_view(reinterpret_cast<const char*>(p + i), l));
      i += l;
    }
  }
  return true;
}

std::size_t ElencoContenuto::blocco(const char* dati, std::size_t n,
                                    bool ultimo) {
  const auto* p = reinterpret_cast<const unsigned char*>(dati);
#if RICERCA_SSE2
  const bool vettoriale = variante_ == Variante::vettoriale;
#endif
  std::size_t i = 0;
  bool fermo = false;  // stopped on bytes the next block must complete
  while (i < n && !fermo) {
    const std::size_t termine_fetta = i + std::min(kFetta, n - i);
    char* const inizio = report_.riserva(kFetta * kMassimoPerByte + kMargine);
    char* o = inizio;
    while (i < termine_fetta) {
      if (!in_riga_) {
        o = copia(o, kApriRiga);
        in_riga_ = true;
      }
#if RICERCA_SSE2
      // A LF the fast loop meets always has bytes after it, so it leaves
      // a row open.
      if (vettoriale && n - i > kCoda) {
        o = righe_sse2(p, i, std::min(termine_fetta, n - kCoda), o);
        if (i >= termine_fetta) break;
      }
#endif
      // Plain bytes only up to the slice's end: its room is all there is.
      while (i < termine_fetta && kSemplici.semplice[p[i]])
        *o++ = static_cast<char>(p[i++]);
      if (i == termine_fetta) break;
      if (!speciale(p, i, n, o, ultimo)) {
        fermo = true;
        break;
      }
    }
    report_.usa(static_cast<std::size_t>(o - inizio));
    report_.forse_scarica();
    if (!report_.ok()) return n;  // nothing more can be written anyway
  }
  if (ultimo && in_riga_) {
    report_.scrivi("</td></tr>");
    in_riga_ = false;
  }
  return i;
}

std::error_code copia_contenuto(BufferReport& report, Sorgente& stringhe,
                                std::uint64_t dimensione,
                                const AvanzamentoLettura& avanzamento,
                                Variante variante) {
  LettoreBlocchi lettore(stringhe, 0, dimensione, avanzamento);
  ElencoContenuto elenco(report, variante);
  // An empty file too gets its one last block, which closes the listing.
  do {
    if (auto errore = lettore.leggi()) return errore;
    const std::string_view blocco = lettore.blocco();
    lettore.riporta(
        elenco.blocco(blocco.data(), blocco.size(), lettore.finito()));
  } while (!lettore.finito() && report.ok());
  return {};
}
