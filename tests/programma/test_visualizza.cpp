// Menu command V end to end: opening the last report with the desktop's
// opener, a stub xdg-open here.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

// An opener that works, one that fails, and none at all; when the report
// is not opened, why, and where it is.
struct CasoApertura {
  std::string nome;
  std::optional<int> stato_apri;  // the stub's exit status; none: no stub
  std::string errori_apri;        // what the stub writes on its stderr
  std::vector<std::pair<std::string, std::string>> ambiente;
  std::string sottocartella;  // where the program runs, under `cartella`
  std::string righe;          // the cause's lines; empty: the report opens
  std::string indirizzo;      // the report's, after the temporary directory
};

class Aperture : public ProvaACasi<CasoApertura> {};

TEST_P(Aperture, PipedReportOfAnEarlierRunIsHandedToTheOpener) {
  const CasoApertura& caso = GetParam();
  const std::string report = "<html>di un'altra volta</html>";
  std::string dove = "indexs.html";
  if (!caso.sottocartella.empty()) {
    std::filesystem::create_directory(cartella.percorso(caso.sottocartella));
    avvio.cartella = cartella.percorso(caso.sottocartella);
    dove = caso.sottocartella + "/" + dove;
  }
  cartella.scrivi(dove, report);
  for (const auto& variabile : caso.ambiente)
    avvio.ambiente.push_back(variabile);
  const std::string registro = attrezzi.percorso("xdg-open.log");
  if (caso.stato_apri) {
    attrezzi.scrivi("bin/xdg-open",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + registro +
                        "'\nprintf '%s' '" + caso.errori_apri + "' >&2\nexit " +
                        std::to_string(*caso.stato_apri) + "\n");
    ASSERT_EQ(chmod(attrezzi.percorso("bin/xdg-open").c_str(), 0755), 0);
  }
  // A pause reads one more key.
  EsitoPipe esito = esegui(caso.righe.empty() ? "ve" : "vxe");
  const std::string schermo =
      caso.righe.empty()
          ? ""
          : apertura_fallita(caso.righe, "file://" + cartella.percorso("") +
                                             caso.indirizzo) +
                kPausa + "\n";
  EXPECT_EQ(esito.uscita, kMenu + schermo + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  if (caso.stato_apri) {
    EXPECT_EQ(attrezzi.leggi("xdg-open.log"), cartella.percorso(dove) + "\n")
        << "the opener must get the report's absolute path, once";
  }
  EXPECT_EQ(cartella.leggi(dove), report);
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
    ::testing::Values(
        CasoApertura{"OpenerSucceeds", 0, "", {}, "", "", ""},
        CasoApertura{"NoOpenerInstalled",
                     std::nullopt,
                     "",
                     {{"DISPLAY", ":0"}},
                     "",
                     kApritoreMancante,
                     "indexs.html"},
        // Its first line only, and nothing in it that drives the terminal.
        CasoApertura{
            "OpenerFailsAndSaysWhy",
            3,
            "xdg-open: nessun \x1b[31mbrowser\x1b[0m\x07 trovato\n"
            "seconda riga\n",
            {{"DISPLAY", ":0"}},
            "",
            apritore_terminato(3) + "\n\txdg-open: nessun browser trovato",
            "indexs.html"},
        CasoApertura{"NoGraphicalSession",
                     3,
                     "",
                     {},
                     "",
                     apritore_terminato(3) + kSenzaSessioneGrafica,
                     "indexs.html"},
        CasoApertura{"NoOpenerNorGraphicalSession",
                     std::nullopt,
                     "",
                     {{"DISPLAY", ""}},
                     "",
                     kApritoreMancante + kSenzaSessioneGrafica,
                     "indexs.html"},
        CasoApertura{"WaylandIsAGraphicalSession",
                     4,
                     "",
                     {{"WAYLAND_DISPLAY", "wayland-0"}},
                     "",
                     apritore_terminato(4),
                     "indexs.html"},
        CasoApertura{"AddressPercentEncoded",
                     1,
                     "",
                     {{"DISPLAY", ":0"}},
                     "due parole è 100%#?",
                     apritore_terminato(1),
                     "due%20parole%20%C3%A8%20100%25%23%3F/indexs.html"}),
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
