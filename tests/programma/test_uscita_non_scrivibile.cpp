// Standard output that cannot be written: the program stops where the
// write failed, tells why on standard error, leaves both files as they
// were and exits with status 1, instead of going on unseen and ending
// with 0.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "casi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;

// One search, its report not wanted, no second search.
constexpr std::string_view kUnaRicerca = "rgatto\nnn";
// The end of what the program writes before it reads the search text.
constexpr std::string_view kFinoAlTesto = "premi invio : \n\n\t";

struct CasoUscita {
  std::string nome;
  std::string uscita_su;  // "" for a file beside the working directory
  // The size limit on the files the program writes; with it, room for the
  // screens up to the search text and no more: the search runs, then the
  // counts cannot be shown.
  bool limite_fino_al_testo;
  std::string causa;
};

class UscitaNonScrivibile : public ProvaACasi<CasoUscita> {};

TEST_P(UscitaNonScrivibile, StopsTellsWhyAndLeavesTheFilesAsTheyWere) {
  const CasoUscita& caso = GetParam();
  cartella.scrivi("stringhe.txt", "gatto\n");
  cartella.scrivi("indexs.html", "vecchio");
  std::string atteso;  // what a run that can write shows
  if (caso.limite_fino_al_testo) {
    atteso = esegui(kUnaRicerca).uscita;
    const std::size_t fine = atteso.find(kFinoAlTesto);
    ASSERT_NE(fine, std::string::npos) << visibile(atteso);
    avvio.massimo_file = fine + kFinoAlTesto.size();
    cartella.scrivi("indexs.html", "vecchio");
  }
  avvio.uscita_su =
      caso.uscita_su.empty() ? attrezzi.percorso("uscita") : caso.uscita_su;
  const EsitoPipe esito = esegui(kUnaRicerca);
  EXPECT_EQ(esito.stato, Stato::uscito(1));
  EXPECT_EQ(esito.errori,
            "ricerca: Impossibile scrivere sull'uscita standard!!\n\t(" +
                caso.causa + ")\n");
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "gatto\n");
  EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
  EXPECT_EQ(cartella.elenco(),
            (std::vector<std::string>{"indexs.html", "stringhe.txt"}));
  if (caso.limite_fino_al_testo) {
    // Everything up to the failed write, and nothing after it.
    EXPECT_EQ(attrezzi.leggi("uscita"), atteso.substr(0, *avvio.massimo_file));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Uscita, UscitaNonScrivibile,
    ::testing::Values(
        CasoUscita{"DevFull", "/dev/full", false, "spazio esaurito sul disco"},
        CasoUscita{"FileSizeLimit", "", true, "file troppo grande"}),
    casi::NomeCaso());

}  // namespace
