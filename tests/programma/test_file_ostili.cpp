// Hostile strings files searched through the real program: the search
// completes, the counts on the screen are those of the naive model, and the
// report is well formed, with nothing of the file's bytes read as markup.
#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "casi.h"
#include "controllo_report.h"
#include "modello.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;

struct CasoOstile {
  std::string nome;
  std::function<std::string()> contenuto;
  std::string testo;  // as typed
};

// The largest peak RSS of the children this test has waited for, in KiB.
long picco_figli_kib() {
  rusage uso{};
  if (getrusage(RUSAGE_CHILDREN, &uso) != 0) return -1;
  return uso.ru_maxrss;
}

class FileOstili : public ProvaACasi<CasoOstile> {};

TEST_P(FileOstili, SearchCompletesCountsMatchReportWellFormed) {
  const CasoOstile& caso = GetParam();
  const std::string testo = minuscole(caso.testo);
  std::uint64_t esatte, sottostringhe;
  {
    // Gone from this process before the program starts: a child counts
    // what it shares with its parent as its own until it runs the program.
    const std::string contenuto = caso.contenuto();
    cartella.scrivi("stringhe.txt", contenuto);
    const Risultato atteso = modello(testo, contenuto);
    esatte = atteso.esatte;
    sottostringhe = atteso.sottostringhe;
  }

  avvio.limite = std::chrono::seconds(60);
  // The program's own size, started and left at once, to measure the
  // search against: emulators and sanitizers add to both alike.
  ASSERT_EQ(esegui("e").stato, Stato::uscito(0));
  const long base_kib = picco_figli_kib();
  EsitoPipe esito = esegui("r" + caso.testo + "\nnne");
  const long picco_kib = picco_figli_kib();
  // Memory does not grow with the file, however long its lines or words.
  EXPECT_LE(picco_kib - base_kib, 8 * 1024)
      << "peak RSS " << picco_kib << " KiB, " << base_kib << " KiB at rest";
#if !defined(__SANITIZE_ADDRESS__)
  if (base_kib < 8 * 1024) {  // a native run, not under an emulator
    EXPECT_LE(picco_kib, 16 * 1024) << "peak RSS in KiB";
  }
#endif
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita, kMenu + kBanner + kPromptRicerca +
                              conteggi(esatte, sottostringhe) +
                              kVuoiVisualizzare + kAltraRicerca + kMenu);
  const std::string contenuto = caso.contenuto();
  EXPECT_TRUE(cartella.leggi("stringhe.txt") == contenuto)
      << "the strings file changed";
  EXPECT_EQ(controllo::difetto_report(
                cartella.leggi("indexs.html").value_or(""), testo, contenuto),
            "");
}

// Random bytes, with separators, NULs, markup characters and bytes that
// are not UTF-8 frequent enough to meet each other.
std::string byte_casuali() {
  std::mt19937 caso(7);
  const std::string frequenti("ab \n\r\0<&\xC3\xA8\xFF", 12);
  std::string r;
  for (int i = 0; i < (1 << 20); ++i)
    r += caso() % 2 ? frequenti[caso() % frequenti.size()]
                    : static_cast<char>(caso());
  return r;
}

// One word of 64 MiB: no space, no line end. Letters a, b, c in random
// order, two bits of the generator for each.
std::string riga_enorme() {
  std::mt19937_64 caso(3);
  std::string r(64 << 20, 'a');
  for (std::size_t i = 0; i < r.size(); i += 32) {
    std::uint64_t bit = caso();
    for (std::size_t k = 0; k < 32; ++k, bit >>= 2) r[i + k] = "abca"[bit & 3];
  }
  return r;
}

// A UTF-8 character of two, three and four bytes cut at each place, and a
// CR LF, each by one of the 256 KiB block ends at which the scan and the
// listing read the file, inside a word that holds the text "gatt".
std::string tagliati_dai_blocchi() {
  constexpr std::size_t kBlocco = 256 * 1024;
  const std::pair<std::string, std::string> tagli[] = {{"\xC3", "\xA8"},
                                                       {"\xE2", "\x82\xAC"},
                                                       {"\xE2\x82", "\xAC"},
                                                       {"\xF0", "\x9F\x98\x80"},
                                                       {"\xF0\x9F", "\x98\x80"},
                                                       {"\xF0\x9F\x98", "\x80"},
                                                       {"\r", "\n"}};
  std::string r;
  std::size_t fine_blocco = kBlocco;
  for (const auto& [prima, dopo] : tagli) {
    const std::string parola = "gatt" + prima;
    while (r.size() + 64 < fine_blocco) r += "gatto cane\n";
    // A line of filler brings the cut exactly to the block's end.
    r += std::string(fine_blocco - r.size() - parola.size() - 1, 'y') + "\n";
    r += parola;
    if (r.size() != fine_blocco) return "";  // the test would prove nothing
    r += dopo + "o gatt\n";
    fine_blocco += kBlocco;
  }
  return r + "fine\n";
}

INSTANTIATE_TEST_SUITE_P(
    Guasti, FileOstili,
    ::testing::Values(
        CasoOstile{"RandomBytes", byte_casuali, "ab"},
        CasoOstile{"RandomBytesHostileText", byte_casuali,
                   std::string("A\0<\xFF", 4)},
        CasoOstile{"OneLineOf64MiB", riga_enorme, "abc"},
        CasoOstile{"OneLineOf64MiBWithoutTheText", riga_enorme, "abd"},
        // A line of markup characters, then a plain line much longer
        // than a block of the file copy.
        CasoOstile{"EntitiesThenThreeMillionLetters",
                   [] {
                     return std::string(40000, '&') + "\n" +
                            std::string(3000000, 'a') + "\n";
                   },
                   "aa"},
        CasoOstile{"HundredThousandEmptyLines",
                   [] { return std::string(100000, '\n'); }, "gatto"},
        CasoOstile{"CharactersAndCrLfCutByEveryBlockEnd", tagliati_dai_blocchi,
                   "gatt"},
        CasoOstile{"NoFinalLineEnd",
                   [] { return std::string("gatto gattone\ngatto"); },
                   "Gatto"}),
    casi::NomeCaso());

}  // namespace
