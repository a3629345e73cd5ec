// The banner, the main menu and its keys, end to end.
#include <cctype>
#include <string>
#include <vector>

#include "casi.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;

class Menu : public ProvaInCartella {};

TEST_F(Menu, PipedOutputIsBannerAndMenuExactlyAndEEndsIt) {
  // Keys after "e" are never read: nothing more is written.
  EsitoPipe esito = esegui("eix");
  EXPECT_EQ(esito.uscita, kMenu);
  EXPECT_EQ(esito.uscita.find('\x1b'), std::string::npos)
      << "piped output holds a control sequence";
  EXPECT_EQ(esito.errori, "");
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), std::vector<std::string>{});
}

TEST_F(Menu, PipedOtherKeysRedrawTheMenuWithNoMessage) {
  // Digits, Enter, Escape, Ctrl-D as a byte, DEL, an accented letter, a
  // space and letters of no command.
  const std::string tasti = "1\n\r\x1b\x04\x7f\xe8 xsn";
  EsitoPipe esito = esegui(tasti + "e");
  EXPECT_EQ(esito.uscita, ripetuto(kMenu, static_cast<int>(tasti.size()) + 1));
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), std::vector<std::string>{});
}

// A menu key, what follows it to get back to the menu, and what the command
// writes in between, with no strings file and no report.
struct CasoTasto {
  std::string nome;
  char tasto;
  std::string seguito;
  std::string schermo;
};

class TastiMenu : public ProvaACasi<CasoTasto> {};

TEST_P(TastiMenu, LowerAndUpperCaseActAlike) {
  const CasoTasto& caso = GetParam();
  for (char tasto : {caso.tasto, static_cast<char>(std::toupper(caso.tasto))}) {
    SCOPED_TRACE(std::string("key ") + tasto);
    EsitoPipe esito = esegui(tasto + caso.seguito + "e");
    EXPECT_EQ(esito.uscita, kMenu + caso.schermo + kMenu);
    EXPECT_EQ(esito.stato, Stato::uscito(0));
    EXPECT_EQ(cartella.elenco(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Comandi, TastiMenu,
    ::testing::Values(
        CasoTasto{"i", 'i', "nx",
                  kBanner + kDialogoCreazione + kNonCreato + kPausa + "\n"},
        CasoTasto{"r", 'r', "x", kBanner + kStringheMancanti + kPausa + "\n"},
        CasoTasto{"v", 'v', "x", kBanner + kNessunaRicerca + kPausa + "\n"}),
    casi::NomeCaso());

TEST_F(Menu, PipedUpperCaseEEnds) {
  EsitoPipe esito = esegui("Ei");
  EXPECT_EQ(esito.uscita, kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
}

TEST_F(Menu, TerminalClearsTheScreenAndOtherKeysRedrawUnechoed) {
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kPulisci + kMenu));
  // (Ctrl-D ends the program here: test_fine_input.cpp.)
  const std::vector<std::string> tasti = {"x", "1", "\r", "\x1b", " "};
  for (const std::string& tasto : tasti) {
    SCOPED_TRACE("key " + visibile(tasto));
    ASSERT_TRUE(sessione.invia_tasto(tasto));
    ASSERT_TRUE(sessione.attendi(kPulisci + kMenu));
  }
  ASSERT_TRUE(sessione.invia_tasto("E"));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  // Nothing echoed, nothing written after the last menu but the end of
  // its row.
  EXPECT_EQ(sessione.schermo(),
            ripetuto(kPulisci + kMenu, static_cast<int>(tasti.size()) + 1) +
                kFineRiga);
}

}  // namespace
