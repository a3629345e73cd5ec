// A search killed at any moment never leaves a half report: indexs.html is
// the earlier report or the complete new one. Nothing can clean up after
// SIGKILL, so the temporary report's name marks it as a leftover.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "aiuti_ricerca.h"
#include "guasti.h"
#include "terminale.h"

namespace {

using namespace terminale;
using namespace guasti;
using aiuti_ricerca::kPrefissoTemporaneo;
using aiuti_ricerca::scrivi_ricerca;
using Nomi = std::vector<std::string>;
using Orologio = std::chrono::steady_clock;

class Uccisione : public ProvaInCartella {
 protected:
  // A strings file that takes a search some tens of milliseconds.
  void SetUp() override {
    cartella.scrivi("stringhe.txt", stringhe_casuali(4 << 20));
  }
};

TEST_F(Uccisione, KilledAnyMomentReportIsOldOrCompleteNew) {
  // The earlier report, and the new one as an uninterrupted search writes
  // it, with the time that search takes.
  ASSERT_EQ(esegui("rcane\nnne").stato, Stato::uscito(0));
  const std::string vecchio = *cartella.leggi("indexs.html");
  Orologio::duration durata;
  {
    Sessione sessione(avvio);
    ASSERT_TRUE(scrivi_ricerca(sessione));
    auto inizio = Orologio::now();
    ASSERT_TRUE(sessione.attendi("E' presente come sottostringa"));
    durata = Orologio::now() - inizio;
  }
  const std::string nuovo = *cartella.leggi("indexs.html");
  ASSERT_NE(nuovo, vecchio);

  // Kill moments: every other one anywhere in the search, the others
  // around the moment the new report takes the old one's place, which is
  // found as the kills go (later after an earlier report, sooner after a
  // new one).
  const unsigned seme = std::random_device{}();
  std::mt19937 caso(seme);
  std::uniform_real_distribution<double> frazione(0.0, 1.0);
  const int kProve = 20;
  double confine = 1.0;  // in measured search times
  int vecchi = 0, nuovi = 0, avanzi = 0;
  for (int prova = 0; prova < kProve; ++prova) {
    cartella.scrivi("indexs.html", vecchio);
    Sessione sessione(avvio);
    ASSERT_TRUE(scrivi_ricerca(sessione));
    double momento = prova % 2 ? confine * (0.8 + 0.4 * frazione(caso))
                               : confine * frazione(caso);
    std::this_thread::sleep_for(
        std::chrono::duration_cast<Orologio::duration>(durata * momento));
    sessione.segnala(SIGKILL);
    EXPECT_EQ(sessione.attendi_uscita(), Stato::ucciso(SIGKILL));

    std::string report = cartella.leggi("indexs.html").value_or("");
    if (report == vecchio) ++vecchi;
    if (report == nuovo) ++nuovi;
    if (prova % 2) confine *= report == nuovo ? 0.85 : 1.15;
    EXPECT_TRUE(report == vecchio || report == nuovo)
        << "kill " << prova << " (seed " << seme
        << "): indexs.html is neither report (" << report.size() << " bytes)";
    // Nothing can remove the temporary report after SIGKILL; its name
    // tells it for a leftover of that process.
    const std::string avanzo =
        kPrefissoTemporaneo + std::to_string(sessione.pid());
    for (const std::string& nome : cartella.elenco()) {
      if (nome == "indexs.html" || nome == "stringhe.txt") continue;
      EXPECT_EQ(nome, avanzo) << "kill " << prova;
      ++avanzi;
      std::remove(cartella.percorso(nome).c_str());
    }
  }
  // Kills that came while the report was being written prove the point.
  EXPECT_GT(avanzi, 0) << "no kill came while the report was written";
  std::printf("SIGKILL (seed %u): %d earlier reports, %d new, %d leftovers\n",
              seme, vecchi, nuovi, avanzi);
}

}  // namespace
