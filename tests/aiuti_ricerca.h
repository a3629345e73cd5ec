// What the end-to-end tests of a search share: the strings file they use
// most, the report's texts they look for, and a file that takes long to read.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

#include "schermi.h"
#include "terminale.h"

namespace aiuti_ricerca {

using namespace schermi;
using terminale::CartellaTemporanea;

inline const std::string kGatti = "gatto\ngattone\n";

// The heading of a report, which names the search text.
inline std::string intestazione(const std::string& testo) {
  return "Risultati per la stringha : " + testo + " </font>";
}
inline std::string riga_trovata(const std::string& parola) {
  return "font-family : cursive;\">" + parola + "</td></tr>";
}

// A whole search as piped input, answering both questions "n".
inline std::string schermo_ricerca(unsigned long long esatte,
                            unsigned long long sottostringhe) {
  return BANNER + PROMPT_RICERCA + conteggi(esatte, sottostringhe) +
         VUOI_VISUALIZZARE + ALTRA_RICERCA;
}

// A strings file so large that a search of it lasts many seconds, yet
// takes no room: a hole of 64 GiB.
inline void stringhe_enormi(const CartellaTemporanea& cartella) {
  cartella.scrivi("stringhe.txt", "");
  ASSERT_EQ(truncate(cartella.percorso("stringhe.txt").c_str(),
                     off_t{64} << 30),
            0);
}

// Whether a temporary report lies beside the two files.
inline bool report_in_corso(const CartellaTemporanea& cartella) {
  return cartella.elenco().size() == 3;
}

}  // namespace aiuti_ricerca
