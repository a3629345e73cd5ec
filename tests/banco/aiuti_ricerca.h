// What the end-to-end tests of a search share: the strings file they use
// most, the report's texts they look for, a file that takes long to read;
// and where a screen shows the line typed at a prompt.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "schermi.h"
#include "schermo_terminale.h"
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
  return kBanner + kPromptRicerca + conteggi(esatte, sottostringhe) +
         kVuoiVisualizzare + kAltraRicerca;
}

// The strings file of a search that lasts until the test cuts it short:
// a hole, which takes no room, of a pebibyte or of the largest power of
// two up to `massima` the file system allows (8 TiB on ext4), at least
// 64 GiB: no machine reads it within a test. (A search of 64 GiB may end
// within seconds on a fast machine, and go on to list the file into a
// report several times as large.)
inline constexpr off_t kSenzaFine = off_t{1} << 50;
// For a test that waits for the progress line drawn again after a stop:
// the program draws it anew only when its figure changes, here every
// 1.3 GB read (the file is read twice). A file no larger, so that the
// figure moves within a wait even on a slow machine.
inline constexpr off_t kCifraMobile = off_t{64} << 30;
inline void stringhe_enormi(const CartellaTemporanea& cartella,
                            off_t massima = kSenzaFine) {
  cartella.scrivi("stringhe.txt", "");
  const std::string percorso = cartella.percorso("stringhe.txt");
  off_t dimensione = massima;
  while (truncate(percorso.c_str(), dimensione) != 0 &&
         (errno == EFBIG || errno == EINVAL) && dimensione > kCifraMobile)
    dimensione /= 2;
  ASSERT_EQ(truncate(percorso.c_str(), dimensione), 0) << "truncate";
}

// The search's temporary report: this prefix and the process's id.
inline const std::string kPrefissoTemporaneo = ".indexs.html.tmp-";

// Whether the search's temporary report is in the directory.
inline bool temporaneo_presente(const CartellaTemporanea& cartella) {
  for (const std::string& nome : cartella.elenco())
    if (nome.starts_with(kPrefissoTemporaneo)) return true;
  return false;
}

// From the menu to a search of "gatto": the text typed.
inline ::testing::AssertionResult scrivi_ricerca(
    terminale::Sessione& sessione) {
  using namespace terminale;
  return sessione.recita(
      {poi(kMenu), tasto("r"), poi(kPromptRicerca), riga("gatto")});
}

// From the menu to a search of "gatto" under way: its temporary report
// made (and its progress line's clock started before that).
inline ::testing::AssertionResult avvia_ricerca(
    terminale::Sessione& sessione, const CartellaTemporanea& cartella) {
  if (auto esito = scrivi_ricerca(sessione); !esito) return esito;
  return sessione.attendi_che("the search's temporary report",
                              [&] { return temporaneo_presente(cartella); });
}

// The bytes a process has read so far (rchar of /proc/PID/io).
inline std::optional<std::uint64_t> byte_letti(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string nome;
  std::uint64_t valore;
  while (io >> nome >> valore)
    if (nome == "rchar:") return valore;
  return std::nullopt;
}

// The rows of the line typed at the prompt that holds `prompt` (at I,
// "digita la stringa"): from the row after the prompt's blank one to the
// blank row before the next text, joined.
inline std::string righe_digitate(
    const terminale::SchermoTerminale& schermo,
    const std::string& prompt = "digita la stringa") {
  const std::vector<std::string> righe = schermo.righe();
  std::size_t riga = 0;
  while (riga < righe.size() && righe[riga].find(prompt) == std::string::npos)
    ++riga;
  std::string digitata;
  for (riga += 2; riga < righe.size() && !righe[riga].empty(); ++riga)
    digitata += righe[riga];
  return digitata;
}

}  // namespace aiuti_ricerca
