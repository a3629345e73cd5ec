// The text finder: where a text next occurs in a stretch of bytes, by an
// SSE2 filter on three of its bytes or by the standard library's find.
#include "cercatore.h"

#include <cstring>

#if RICERCA_SSE2
#include <emmintrin.h>
#endif

Cercatore::Cercatore(std::string_view testo, Variante variante)
    : testo_(testo), variante_(RICERCA_SSE2 ? variante : Variante::semplice) {}

const char* Cercatore::trova(const char* da, const char* a) const {
#if RICERCA_SSE2
  if (variante_ == Variante::vettoriale) return trova_sse2(da, a);
#endif
  return trova_semplice(da, a);
}

const char* Cercatore::trova_semplice(const char* da, const char* a) const {
  std::string_view zona(da, static_cast<std::size_t>(a - da));
  std::size_t dove = zona.find(testo_);
  return dove == std::string_view::npos ? nullptr : da + dove;
}

#if RICERCA_SSE2

// Looks at 32 places at once: only where the text's first, middle and
// last bytes are all in place is the rest compared (a rare event, even for
// a short text of common letters).
const char* Cercatore::trova_sse2(const char* da, const char* a) const {
  const std::size_t m = testo_.size();
  const auto n = static_cast<std::size_t>(a - da);
  if (m == 0) return da;
  if (m > n) return nullptr;
  if (m == 1) return static_cast<const char*>(std::memchr(da, testo_[0], n));
  const std::size_t mezzo = m / 2;
  const __m128i primo = _mm_set1_epi8(testo_[0]);
  const __m128i centrale = _mm_set1_epi8(testo_[mezzo]);
  const __m128i ultimo = _mm_set1_epi8(testo_[m - 1]);
  auto candidati = [&](const char* p) {
    auto carica = [](const char* q) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    return _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(carica(p), primo),
                      _mm_cmpeq_epi8(carica(p + mezzo), centrale)),
        _mm_cmpeq_epi8(carica(p + m - 1), ultimo));
  };
  std::size_t i = 0;
  // All loads must stay inside [da, a).
  for (; i + m - 1 + 32 <= n; i += 32) {
    const __m128i c0 = candidati(da + i);
    const __m128i c1 = candidati(da + i + 16);
    if (_mm_movemask_epi8(_mm_or_si128(c0, c1)) == 0) continue;
    unsigned maschera = static_cast<unsigned>(_mm_movemask_epi8(c0)) |
                        static_cast<unsigned>(_mm_movemask_epi8(c1)) << 16;
    while (maschera != 0) {
      const char* candidato = da + i + primo_bit(maschera);
      if (m <= 3 || std::memcmp(candidato + 1, testo_.data() + 1, m - 2) == 0)
        return candidato;
      maschera &= maschera - 1;
    }
  }
  return trova_semplice(da + i, a);
}

#endif
