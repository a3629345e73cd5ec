// Finds a text in a stretch of bytes, fast.
#pragma once

#include <string>
#include <string_view>

#include "vettoriale.h"

class Cercatore {
 public:
  explicit Cercatore(std::string_view testo,
                     Variante variante = kVarianteMigliore);

  // The first occurrence of the text lying wholly in [da, a), or nullptr.
  // An empty text occurs at `da` (the search itself never asks for one: it
  // asks again for an empty line).
  const char* trova(const char* da, const char* a) const;

 private:
  const char* trova_semplice(const char* da, const char* a) const;
#if RICERCA_SSE2
  const char* trova_sse2(const char* da, const char* a) const;
#endif

  std::string testo_;
  [[maybe_unused]] Variante variante_;  // read only by the SSE2 code
};
