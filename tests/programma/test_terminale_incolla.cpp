// Text that reaches the program otherwise than as keys typed one by one:
// a paste (bracketed paste on while the program's modes are), a mouse
// report, a key whose bytes come apart, a line typed in the terminal's own
// line mode. A paste is text, never keys; what is no key does nothing.
#include <signal.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "aiuti_ricerca.h"
#include "casi.h"
#include "schermi.h"
#include "schermo_terminale.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;
using namespace std::chrono_literals;
using Nomi = std::vector<std::string>;

// Text as a terminal pastes it with bracketed paste on.
std::string incollato(const std::string& testo) {
  return "\x1b[200~" + testo + "\x1b[201~";
}

// Bracketed paste turned on ("h") and off ("l"), in the order the
// terminal got them: "hl" once the program took its modes and gave the
// user's back.
std::string incolla_acceso_spento(const std::string& ricevuto) {
  const std::string prefisso = "\x1b[?2004";
  std::string interruttori;
  for (std::size_t i = ricevuto.find(prefisso); i != std::string::npos;
       i = ricevuto.find(prefisso, i + 1))
    if (i + prefisso.size() < ricevuto.size())
      interruttori += ricevuto[i + prefisso.size()];
  return interruttori;
}

// --- Bracketed paste on and off ---

struct CasoUscita {
  std::string nome;
  std::optional<std::string> stringhe;
  std::vector<Passo> passi;  // from the start to the way out
  Stato atteso;
};

class IncollaAcceso : public ProvaACasi<CasoUscita> {};

TEST_P(IncollaAcceso, IsTurnedOffOnEveryWayOut) {
  const CasoUscita& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita(caso.passi));
  EXPECT_EQ(sessione.attendi_uscita(), caso.atteso);
  EXPECT_EQ(incolla_acceso_spento(sessione.ricevuto()), "hl")
      << visibile(sessione.ricevuto());
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, IncollaAcceso,
    ::testing::Values(CasoUscita{"EAtTheMenu",
                                 std::nullopt,
                                 {poi(kMenu), tasto("e")},
                                 Stato::uscito(0)},
                      CasoUscita{"CtrlCAtTheMenu",
                                 std::nullopt,
                                 {poi(kMenu), tasto("\x03")},
                                 Stato::ucciso(SIGINT)},
                      CasoUscita{"CtrlCInALine",
                                 "",
                                 {poi(kMenu), tasto("i"), poi(kPromptStringa),
                                  tasto("mezza"), tasto("\x03")},
                                 Stato::ucciso(SIGINT)},
                      CasoUscita{"EndOfInputAtTheSearchPrompt",
                                 "gatto\n",
                                 {poi(kMenu), tasto("r"), poi(kPromptRicerca),
                                  tasto("\x04")},
                                 Stato::uscito(0)}),
    casi::NomeCaso());

class Incolla : public ProvaInCartella {};

TEST_F(Incolla, CtrlZTurnsItOffUntilFg) {
  avvia_con_controllo_dei_job(true);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("\x1a"));  // Ctrl-Z
  ASSERT_TRUE(sessione.attendi(std::string(kShellFermato)));
  // Stopped until the shell reads its line.
  EXPECT_EQ(incolla_acceso_spento(sessione.ricevuto()), "hl");
  ASSERT_TRUE(sessione.invia_riga(""));
  ASSERT_TRUE(sessione.attendi(std::string(kShellFg)));
  ASSERT_TRUE(sessione.attendi_che("bracketed paste on again", [&] {
    return incolla_acceso_spento(sessione.ricevuto()) == "hlh";
  }));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(incolla_acceso_spento(sessione.ricevuto()), "hlhl");
}

// --- Text into a line ---

// A key whose bytes a slow link spaces apart, well within the 500 ms the
// program waits for the rest of a key.
constexpr auto kByteLenti = 120ms;

struct CasoRiga {
  std::string nome;
  std::optional<std::string> term;  // TERM, when not the harness's xterm
  std::vector<std::string> pezzi;   // sent kByteLenti apart
  std::string linea;                // the line the program gets
};

class RigaDigitata : public ProvaACasi<CasoRiga> {};

TEST_P(RigaDigitata, IsTheLineTheProgramGets) {
  const CasoRiga& caso = GetParam();
  cartella.scrivi("stringhe.txt", "");
  if (caso.term) avvio.ambiente.emplace_back("TERM", *caso.term);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita({poi(kMenu), tasto("i"), poi(kPromptStringa)}));
  ASSERT_TRUE(sessione.attendi_lettura(true));
  for (std::size_t i = 0; i < caso.pezzi.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(kByteLenti);
    sessione.invia(caso.pezzi[i]);
  }
  sessione.invia("\r");
  const bool memorizzata = caso.linea.size() <= 40;
  ASSERT_TRUE(sessione.attendi(memorizzata ? kAltraStringa
                                           : kTroppoLunga + kAltraStringa));
  EXPECT_EQ(cartella.leggi("stringhe.txt"),
            memorizzata ? caso.linea + "\n" : "");
  if (!caso.term) {  // in the terminal's own line mode it echoes the bytes
    SchermoTerminale schermo(80);
    schermo.ricevi(sessione.ricevuto());
    EXPECT_EQ(aiuti_ricerca::righe_digitate(schermo), "        " + caso.linea)
        << schermo.testo();
  }
  ASSERT_TRUE(sessione.recita({tasto("n"), poi(kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, RigaDigitata,
    ::testing::Values(
        CasoRiga{"CursorKeyInTwoParts", std::nullopt, {"ab\x1b", "[Dc"}, "acb"},
        CasoRiga{
            "DumbTerminalLineKeepsOnlyItsText", "dumb", {"\x1b[Dc\x1b[A"}, "c"},
        CasoRiga{"ShortPaste",
                 std::nullopt,
                 {incollato("gatti\te cani\n")},
                 "gatti e cani"},
        CasoRiga{"PasteOfLinesIsOneLine",
                 std::nullopt,
                 {incollato("prima riga\nseconda riga\ngatti e cani\n"
                            "ultima\n")},
                 "prima riga seconda riga gatti e cani ultima"},
        CasoRiga{"PasteLeavesOutControlCharacters",
                 std::nullopt,
                 {incollato("gat\x07to\x15ne")},
                 "gattone"},
        // Ctrl-C, Ctrl-\ and Ctrl-Z in a paste are text too: no signal.
        CasoRiga{"PasteLeavesOutTheSignalKeys",
                 std::nullopt,
                 {incollato("ga\x03t\x1ct\x1ao")},
                 "gatto"}),
    casi::NomeCaso());

// --- What is no key at the menu and at a question ---

struct CasoNonTasto {
  std::string nome;
  std::vector<Passo> fin_qui;  // up to the key read it comes at
  std::string byte;            // a paste or a mouse report
  std::string tasto;           // the next key
  std::string schermo;         // what that key shows, right after
};

class NonTasto : public ProvaACasi<CasoNonTasto> {};

TEST_P(NonTasto, ChangesNothingAndTheNextKeyActs) {
  const CasoNonTasto& caso = GetParam();
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita(caso.fin_qui));
  ASSERT_TRUE(sessione.attendi_lettura(false));
  sessione.invia(caso.byte);
  ASSERT_TRUE(sessione.attendi_quiete());
  ASSERT_TRUE(sessione.invia_tasto(caso.tasto));
  // Nothing came between: the screen did not change.
  ASSERT_TRUE(sessione.attendi_seguito(caso.schermo));
  ASSERT_TRUE(sessione.recita({tasto("x"), subito("\n" + kPulisci + kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(cartella.elenco(), Nomi{});
}

const std::vector<Passo> kAlMenu = {poi(kPulisci + kMenu)};
const std::vector<Passo> kAllaDomanda = {poi(kMenu), tasto("i"),
                                         poi(kDialogoCreazione)};
const std::string kSchermoNessunaRicerca =
    kPulisci + kBanner + kNessunaRicerca + kPausa;

INSTANTIATE_TEST_SUITE_P(
    Terminale, NonTasto,
    ::testing::Values(CasoNonTasto{"PasteAtTheMenu", kAlMenu, incollato("e"),
                                   "v", kSchermoNessunaRicerca},
                      CasoNonTasto{"X10MouseReportAtTheMenu", kAlMenu,
                                   "\x1b[M e!", "v", kSchermoNessunaRicerca},
                      CasoNonTasto{"PasteAtAQuestion", kAllaDomanda,
                                   incollato("s\n"), "n", kNonCreato + kPausa},
                      CasoNonTasto{"X10MouseReportAtAQuestion", kAllaDomanda,
                                   "\x1b[M s!", "n", kNonCreato + kPausa}),
    casi::NomeCaso());

// Lines pasted at the menu by mistake, meant for a shell: none of their
// letters is a choice ("e" of "nome" would end the program), and nothing
// of them is left for the shell after it, even when the terminal hands
// the paste over in two parts.
TEST_F(Incolla, PastedShellLinesNeverReachTheMenuNorTheShellAfter) {
  avvia_con_script(
      "#!/bin/sh\n"
      "\"$RICERCA\"\n"
      "echo '[shell]'\n"
      // A shell's prompt: each line it reads is run.
      "PATH=/usr/bin:/bin\n"
      "while read -r riga; do eval \"$riga\"; done\n");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kPulisci + kMenu));
  ASSERT_TRUE(sessione.attendi_lettura(false));
  sessione.invia("\x1b[200~uno\nnome\n");
  ASSERT_TRUE(sessione.attendi_che("the paste's first part read", [&] {
    return !sessione.ingresso_in_coda();
  }));
  sessione.invia("touch PWNED\n\x1b[201~");
  EXPECT_TRUE(sessione.attendi_quiete());
  EXPECT_FALSE(cartella.esiste("PWNED"));
  ASSERT_TRUE(sessione.invia_tasto("e"));
  ASSERT_TRUE(sessione.attendi_seguito("\n[shell]\n"));
  sessione.invia("\x04");  // the shell's end of input
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_FALSE(cartella.esiste("PWNED"));
}

}  // namespace
