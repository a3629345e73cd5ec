// A hit as the tests record it: the word read from the strings file at the
// place the scan gives, so that the place is checked along with the word.
#pragma once

#include <string>
#include <string_view>

#include "scansione.h"

// The word at the hit's place in `contenuto`; a marker that matches no
// word when the place is outside the file, or when the bytes handed over
// are not the ones there.
inline std::string parola_al_suo_posto(const ParolaTrovata& parola,
                                       std::string_view contenuto) {
  if (parola.inizio > contenuto.size() ||
      parola.lunghezza > contenuto.size() - parola.inizio)
    return "<fuori dal file>";
  const std::string_view al_posto =
      contenuto.substr(parola.inizio, parola.lunghezza);
  if (!parola.testo.empty() && parola.testo != al_posto)
    return "<non al suo posto>";
  return std::string(al_posto);
}
