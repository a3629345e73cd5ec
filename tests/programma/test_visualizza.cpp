// Menu command V end to end: opening the last report with the desktop's
// opener, a stub xdg-open here.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "casi.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;

class Visualizza : public ProvaInCartella {};

TEST_F(Visualizza, TerminalWithoutAReportSaysSoAndWaitsForAKey) {
  std::string registro = apri_finto(0);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("V"));
  ASSERT_TRUE(sessione.attendi(kPulisci + kBanner + kNessunaRicerca + kPausa));
  ASSERT_TRUE(sessione.invia_tasto("x"));
  ASSERT_TRUE(sessione.attendi_seguito("\n" + kPulisci + kMenu));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log")) << "the opener was called";
  EXPECT_FALSE(cartella.esiste("indexs.html"));
}

// An opener that works, one that fails, and none at all.
struct CasoApertura {
  std::string nome;
  std::optional<int> stato_apri;  // the stub's exit status; none: no stub
  std::string schermo;            // between the two menus
};

class Aperture : public ProvaACasi<CasoApertura> {};

TEST_P(Aperture, PipedReportOfAnEarlierRunIsHandedToTheOpener) {
  const CasoApertura& caso = GetParam();
  const std::string report = "<html>di un'altra volta</html>";
  cartella.scrivi("indexs.html", report);
  std::optional<std::string> registro;
  if (caso.stato_apri) registro = apri_finto(*caso.stato_apri);
  // A pause reads one more key.
  EsitoPipe esito = esegui(caso.schermo.empty() ? "ve" : "vxe");
  EXPECT_EQ(esito.uscita, kMenu + caso.schermo + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  if (registro) {
    EXPECT_EQ(attrezzi.leggi("xdg-open.log"),
              cartella.percorso("indexs.html") + "\n")
        << "the opener must get the report's absolute path, once";
  }
  EXPECT_EQ(cartella.leggi("indexs.html"), report);
}

TEST_F(Visualizza, PipedPathWithSpacesAndQuotesReachesTheOpenerWhole) {
  // No shell between the program and the opener may split or expand it.
  const std::string sottocartella = "due parole 'e' \"$HOME\" ;x";
  std::filesystem::create_directory(cartella.percorso(sottocartella));
  avvio.cartella = cartella.percorso(sottocartella);
  cartella.scrivi(sottocartella + "/indexs.html", "<html></html>");
  apri_finto(0);
  EsitoPipe esito = esegui("ve");
  EXPECT_EQ(esito.uscita, kMenu + kMenu);
  EXPECT_EQ(attrezzi.leggi("xdg-open.log"),
            cartella.percorso(sottocartella) + "/indexs.html\n");
}

INSTANTIATE_TEST_SUITE_P(
    Visualizza, Aperture,
    ::testing::Values(CasoApertura{"OpenerSucceeds", 0, ""},
                      CasoApertura{"OpenerFails", 1,
                                   kAperturaFallita + kPausa + "\n"},
                      CasoApertura{"NoOpenerInstalled", std::nullopt,
                                   kAperturaFallita + kPausa + "\n"}),
    casi::NomeCaso());

// The viewer started after "s" at a terminal does not read the keys typed
// there, which are the program's: its standard input is not the terminal.
TEST_F(Visualizza, TheViewerReadsNoKeysOfTheTerminal) {
  cartella.scrivi("stringhe.txt", "gatto\n");
  // A viewer that reads a line of its standard input, once it has told
  // that it started and what that input is.
  const std::string avviato = attrezzi.percorso("avviato"),
                    letto = attrezzi.percorso("letto");
  const std::string visualizzatore = attrezzi.percorso("bin/xdg-open");
  attrezzi.scrivi("bin/xdg-open",
                  "#!/bin/sh\n"
                  "if [ -t 0 ]; then echo terminale; else echo altro; fi > '" +
                      avviato +
                      "'\n"
                      "IFS= read -r riga\n"
                      "printf '%s\\n' \"$riga\" > '" +
                      letto + "'\n");
  ASSERT_EQ(chmod(visualizzatore.c_str(), 0755), 0);
  Sessione sessione(avvio);
  ASSERT_TRUE(
      sessione.recita({poi(kMenu), tasto("r"), poi(kPromptRicerca),
                       riga("gatto"), poi(kVuoiVisualizzare), tasto("s")}));
  ASSERT_TRUE(sessione.attendi_che("the viewer started",
                                   [&] { return attrezzi.esiste("avviato"); }));
  // None of these letters answers the next question.
  sessione.invia("rubato\r");
  ASSERT_TRUE(sessione.attendi(kAltraRicerca));
  ASSERT_TRUE(sessione.recita({tasto("n"), poi(kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(attrezzi.leggi("avviato"), "altro\n");
  EXPECT_EQ(attrezzi.leggi("letto"), "\n") << "the viewer read the keys";
}

}  // namespace
