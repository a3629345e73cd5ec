// The search as a service: the failures it meets, which one it tells,
// whether it publishes the report, and its progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "blocchi.h"
#include "casi.h"
#include "cerca.h"
#include "file.h"
#include "scansione.h"
#include "sorgente_memoria.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

// A destination whose write or publication fails where a test plants it.
struct DestinazioneGuasta : DestinazioneReport {
  int scrittura_che_fallisce = -1;  // from 0; none if negative
  bool pubblicazione_fallisce = false;
  int scritture = 0;
  int pubblicazioni = 0;  // attempted
  bool pubblicata = false;
  std::error_code scrivi(const char*, std::size_t) override {
    if (scritture++ == scrittura_che_fallisce)
      return std::make_error_code(std::errc::no_space_on_device);
    return {};
  }
  std::error_code pubblica() override {
    ++pubblicazioni;
    if (pubblicazione_fallisce)
      return std::make_error_code(std::errc::permission_denied);
    pubblicata = true;
    return {};
  }
};

// One exact match, two longer words, the second too long to hold and cut
// by the end of the scan's first block: the strings file is read by the
// scan in two blocks (reads 0 and 1), the long word read back in two more
// (2 and 3), then read for the listing (4 and 5).
std::string contenuto() {
  std::string c = "gatto gattone\n";
  while (c.size() < LettoreBlocchi::kBlocco - 30000) c += "z\n";
  return c + std::string(Scansione::kParolaTenuta, 'x') + "gatto" +
         std::string(5000, 'y') + "\n";
}
const std::string kContenuto = contenuto();
constexpr int kLetturaScansione = 1;
constexpr int kLetturaParolaLunga = 2;
constexpr int kLetturaElenco = 4;
constexpr int kLetture = 6;

const std::error_code kNessuno;
const std::error_code kLettura = std::make_error_code(std::errc::io_error);
const std::error_code kAccorciato = make_error_code(ErroreFile::accorciato);
const std::error_code kScrittura =
    std::make_error_code(std::errc::no_space_on_device);
const std::error_code kPubblicazione =
    std::make_error_code(std::errc::permission_denied);

struct CasoGuasti {
  std::string nome;
  int lettura_che_fallisce;  // -1: none
  std::error_code errore_letto;
  int scrittura_che_fallisce;  // -1: none
  bool pubblicazione_fallisce;
  // What the search tells.
  std::error_code errore_lettura;
  std::error_code errore_report;
};

class OrdineGuasti : public ::testing::TestWithParam<CasoGuasti> {};

// With the report's usual buffer (written once, at the end) and with one
// written out every 64 bytes, on the writer's thread and in place.
TEST_P(OrdineGuasti, TheFirstIsTheCauseAndAFailedReportIsNotPublished) {
  const CasoGuasti& c = GetParam();
  OpzioniRicerca modi[2];
  modi[1].soglia = 64;
  modi[1].filo_di_scrittura = false;
  for (const OpzioniRicerca& opzioni : modi) {
    SCOPED_TRACE(opzioni.soglia);
    SorgenteMemoria stringhe(kContenuto);
    stringhe.lettura_che_fallisce = c.lettura_che_fallisce;
    stringhe.errore = c.errore_letto;
    DestinazioneGuasta destinazione;
    destinazione.scrittura_che_fallisce = c.scrittura_che_fallisce;
    destinazione.pubblicazione_fallisce = c.pubblicazione_fallisce;
    const EsitoRicerca esito =
        cerca(stringhe, "gatto", destinazione, {}, opzioni);
    EXPECT_EQ(esito.errore_lettura, c.errore_lettura);
    EXPECT_EQ(esito.errore_report, c.errore_report);
    // Counts only from a strings file read to its end.
    const bool letto = !c.errore_lettura;
    EXPECT_EQ(esito.esatte, letto ? 1u : 0u);
    EXPECT_EQ(esito.sottostringhe, letto ? 2u : 0u);
    // Published only when nothing failed before; tried only then.
    const bool completo = letto && !c.errore_report;
    EXPECT_EQ(destinazione.pubblicata, completo);
    EXPECT_EQ(destinazione.pubblicazioni,
              letto && (completo || c.errore_report == kPubblicazione) ? 1 : 0);
    // Nothing more is read after a read that fails, and the listing stops
    // once the report cannot be written.
    if (c.lettura_che_fallisce >= 0)
      EXPECT_EQ(stringhe.letture(), c.lettura_che_fallisce + 1);
    else if (c.scrittura_che_fallisce >= 0)
      EXPECT_LT(stringhe.letture(), kLetture);
    else
      EXPECT_EQ(stringhe.letture(), kLetture);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OrdineGuasti,
    ::testing::Values(
        CasoGuasti{"NothingFails", -1, kNessuno, -1, false, kNessuno, kNessuno},
        CasoGuasti{"ScanReadFails", kLetturaScansione, kLettura, -1, false,
                   kLettura, kNessuno},
        // The report's write never comes: the search ends first.
        CasoGuasti{"ScanReadAndWriteFail", kLetturaScansione, kLettura, 0, true,
                   kLettura, kNessuno},
        CasoGuasti{"LongWordCutShortMeanwhile", kLetturaParolaLunga,
                   kAccorciato, -1, false, kAccorciato, kNessuno},
        CasoGuasti{"ListingCutShortMeanwhile", kLetturaElenco, kAccorciato, -1,
                   false, kNessuno, kAccorciato},
        CasoGuasti{"WriteFails", -1, kNessuno, 0, false, kNessuno, kScrittura},
        // A failed write makes the listing's read look at nothing; the
        // write is the cause.
        CasoGuasti{"WriteAndListingFail", kLetturaElenco, kAccorciato, 0, false,
                   kNessuno, kScrittura},
        CasoGuasti{"WriteAndPublicationFail", -1, kNessuno, 0, true, kNessuno,
                   kScrittura},
        CasoGuasti{"ListingAndPublicationFail", kLetturaElenco, kAccorciato, -1,
                   true, kNessuno, kAccorciato},
        CasoGuasti{"PublicationFails", -1, kNessuno, -1, true, kNessuno,
                   kPubblicazione}),
    casi::NomeCaso());

// The progress runs through the scan, then the listing, to the whole work,
// never back.
TEST(Cerca, ProgressRunsToTheWholeWorkInOrder) {
  SorgenteMemoria stringhe(kContenuto, [](std::uint64_t, std::size_t n) {
    return std::min<std::size_t>(n, 10000);
  });
  DestinazioneGuasta destinazione;
  std::vector<std::uint64_t> fatti;
  const EsitoRicerca esito =
      cerca(stringhe, "gatto", destinazione,
            [&](std::uint64_t n) { fatti.push_back(n); });
  ASSERT_EQ(esito.errore_report, std::error_code());
  const std::uint64_t dimensione = kContenuto.size();
  ASSERT_FALSE(fatti.empty());
  EXPECT_EQ(fatti.back(), lavoro_ricerca(dimensione));
  EXPECT_EQ(lavoro_ricerca(dimensione), 2 * dimensione);
  EXPECT_TRUE(std::is_sorted(fatti.begin(), fatti.end()));
  // Block by block: the scan's end is told, and so is the listing's.
  EXPECT_NE(std::find(fatti.begin(), fatti.end(), dimensione), fatti.end());
  EXPECT_GT(fatti.size(), 2 * dimensione / 10000);
}

}  // namespace
