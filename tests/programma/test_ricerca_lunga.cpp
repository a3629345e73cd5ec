// A long search on a large strings file: its progress line on a terminal,
// taken away before the counts; never any on piped output. The program is
// stopped for a while in the middle of its search, as a slow machine would
// hold it, so that the search lasts long enough whatever the machine.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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
using aiuti_ricerca::avvia_ricerca;
using aiuti_ricerca::temporaneo_presente;

// The read error of a search whose file the test cut short.
const std::string kAccorciato =
    errore_lettura("il file è stato accorciato durante la lettura");
using namespace std::chrono_literals;

// 64 MiB of long lines, in which "zzz" occurs nowhere: the report stays
// about as large as the file.
std::string file_grande() {
  std::string riga;
  while (riga.size() < 990) riga += "abcdefgh ";
  riga += '\n';
  std::string mib;
  while (mib.size() + riga.size() <= (1 << 20)) mib += riga;
  std::string file;
  file.reserve(64 * mib.size());
  for (int i = 0; i < 64; ++i) file += mib;
  return file;
}

// Longer than the progress line waits before it first shows (500 ms):
// a program held this long in its search shows it at its next block.
constexpr auto kOltreAttesaAvanzamento = 700ms;

// What a terminal got between the echo of the search text and the counts:
// the progress line drawn with the automatic margins off and the cursor
// taken back to its start ("\r"), each redraw and the final erase
// erasing from there to the end of the screen ("\r\x1b[J"). The screen is
// then as it would be without it. Empty or a failure message.
std::string controlla_avanzamento(std::string tratto) {
  const std::string torna = "\r\033[J";
  const std::string apri = "\033[?7l\tRicerca in corso... ";
  const std::string chiudi = "%\033[?7h\r";
  if (!tratto.ends_with(torna)) return "it is not erased at the end";
  tratto = tratto.substr(0, tratto.size() - torna.size());
  int prima = -1;
  for (;;) {
    std::size_t fine = tratto.find(torna);
    std::string disegno = tratto.substr(0, fine);
    if (!disegno.starts_with(apri) || !disegno.ends_with(chiudi))
      return "a line that is not a progress line: " + visibile(disegno);
    int percento = std::stoi(disegno.substr(apri.size()));
    if (percento <= prima || percento > 100)
      return "a figure out of order: " + visibile(disegno);
    prima = percento;
    if (fine == std::string::npos) return "";
    tratto.erase(0, fine + torna.size());
  }
}

class RicercaLunga : public ProvaInCartella {
 protected:
  RicercaLunga() { cartella.scrivi("stringhe.txt", file_grande()); }
};

TEST_F(RicercaLunga, TerminalShowsProgressAndTakesItAwayBeforeTheCounts) {
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  // Should the search end before the stop lands, it is simply run again.
  for (int tentativo = 0; tentativo < 3; ++tentativo) {
    ASSERT_TRUE(sessione.attendi(kPromptRicerca));
    ASSERT_TRUE(sessione.invia_riga("zzz"));
    ASSERT_TRUE(sessione.attendi_che("the search's temporary report", [&] {
      return temporaneo_presente(cartella);
    }));
    sessione.segnala(SIGSTOP);
    std::this_thread::sleep_for(kOltreAttesaAvanzamento);
    sessione.segnala(SIGCONT);
    ASSERT_TRUE(sessione.attendi(conteggi(0, 0) + kVuoiVisualizzare));
    const std::string schermo = sessione.schermo();
    const std::size_t eco = schermo.rfind("zzz\n") + 4;
    const std::string tratto =
        schermo.substr(eco, schermo.rfind(conteggi(0, 0)) - eco);
    // Nothing shows when the stop came after the search's last block.
    if (!tratto.empty()) {
      EXPECT_EQ(controlla_avanzamento(tratto), "") << visibile(tratto);
      ASSERT_TRUE(sessione.invia_tasto("n"));
      ASSERT_TRUE(sessione.attendi_seguito(kAltraRicerca));
      ASSERT_TRUE(sessione.invia_tasto("n"));
      ASSERT_TRUE(sessione.attendi_seguito(kPulisci + kMenu));
      return;
    }
    ASSERT_TRUE(sessione.invia_tasto("n"));
    ASSERT_TRUE(sessione.invia_tasto("s"));
  }
  FAIL() << "the search always ended before it could be stopped";
}

// The same long search with piped output: a shell script runs the program
// with its own standard streams and stops it in the middle of its search.
TEST_F(RicercaLunga, PipedOutputNeverShowsIt) {
  avvia_con_script(
      "#!/bin/sh\n"
      // A job in the background would read /dev/null.
      "exec 3<&0\n"
      "\"$RICERCA\" <&3 3<&- &\n"
      "figlio=$!\n"
      "presente() { set -- .indexs.html.tmp*; [ -e \"$1\" ]; }\n"
      "until presente; do kill -0 $figlio 2>/dev/null || break; done\n"
      "kill -STOP $figlio\n"
      "presente && echo a_meta >&2\n"
      "/bin/sleep 0.7\n"
      "kill -CONT $figlio\n"
      "wait $figlio\n");
  for (int tentativo = 0; tentativo < 3; ++tentativo) {
    EsitoPipe esito = esegui("rzzz\nnne");
    EXPECT_EQ(esito.uscita, kMenu + kBanner + kPromptRicerca + conteggi(0, 0) +
                                kVuoiVisualizzare + kAltraRicerca + kMenu);
    if (esito.errori == "a_meta\n") return;
  }
  FAIL() << "the search always ended before it could be stopped";
}

// A search that lasts until the test cuts the strings file short: its
// progress line stays on the screen as long as the test needs, and the cut
// ends the search with the read error. (Tests that wait for the line drawn
// again make the file smaller: see kCifraMobile.)
class RicercaSenzaFine : public ProvaInCartella {
 protected:
  RicercaSenzaFine() { avvio.limite = 20s; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(aiuti_ricerca::stringhe_enormi(cartella));
  }
  // Stopped, and all it wrote until then received.
  static ::testing::AssertionResult ferma(Sessione& sessione) {
    sessione.segnala(SIGSTOP);
    return sessione.attendi_fermato();
  }
  // The file of a test that waits for the progress line drawn again.
  void cifra_mobile() {
    ASSERT_NO_FATAL_FAILURE(
        aiuti_ricerca::stringhe_enormi(cartella, aiuti_ricerca::kCifraMobile));
  }
  // Waits for the progress line drawn again after byte `dopo` of what the
  // terminal received.
  static ::testing::AssertionResult ridisegnata(Sessione& sessione,
                                                std::size_t dopo) {
    return sessione.attendi_che("the progress line drawn again", [&] {
      return sessione.ricevuto().find("Ricerca", dopo) != std::string::npos;
    });
  }
  // Ends the search with the read error; the next question follows.
  ::testing::AssertionResult taglia(Sessione& sessione) {
    if (truncate(cartella.percorso("stringhe.txt").c_str(), 0) != 0)
      return ::testing::AssertionFailure() << "truncate";
    return sessione.attendi(kAccorciato + kAltraRicerca);
  }
};

bool con_avanzamento(const std::string& riga) {
  return riga.find('%') != std::string::npos ||
         riga.find("Ricerca in") != std::string::npos;
}

// Keys typed during a search. The line end in them lets the test see the
// terminal take them in, in the search's modes, before the search ends;
// at the question that follows, "q", "w" and Enter are ignored and "n"
// answers.
const std::string kTastiDurante = "qwq\rn";

TEST_F(RicercaSenzaFine, KeysTypedMeanwhileAreNotEchoedAndAnswerTheQuestion) {
  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  sessione.invia(kTastiDurante);
  ASSERT_TRUE(sessione.attendi_ingresso_in_coda());
  ASSERT_TRUE(taglia(sessione));
  ASSERT_TRUE(sessione.attendi_seguito(kPulisci + kMenu));
  const std::string schermo = sessione.schermo();
  const std::string dopo_testo = schermo.substr(schermo.rfind("gatto\n"));
  EXPECT_EQ(dopo_testo.find_first_of("qw"), std::string::npos)
      << visibile(dopo_testo);
  EXPECT_TRUE(esci_dal_menu(sessione));
}

// Ctrl-D typed during a search is the end of input at the question that
// follows, as typed then: the line mode of the search must not make it
// an end of line, which a key read would get as a NUL byte and pass over.
// The line end after it lets the test see the terminal take it in.
TEST_F(RicercaSenzaFine, CtrlDTypedMeanwhileEndsTheInputAtTheQuestion) {
  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  sessione.invia("\x04\r");
  ASSERT_TRUE(sessione.attendi_ingresso_in_coda());
  ASSERT_TRUE(taglia(sessione));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
}

// Ctrl-Z at a shell with job control gives the shell the user's modes
// for as long as the program is stopped; fg brings back its own, so keys
// typed then still do not show.
TEST_F(RicercaSenzaFine, CtrlZGivesTheModesBackAndContinuingTakesTheQuietOnes) {
  avvia_con_controllo_dei_job(true);
  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  sessione.invia("\x1a");  // Ctrl-Z
  ASSERT_TRUE(sessione.attendi(std::string(kShellFermato)));
  // Stopped until the shell reads its line: nothing changes them meanwhile.
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
  ASSERT_TRUE(sessione.invia_riga(""));
  ASSERT_TRUE(sessione.attendi(std::string(kShellFg)));
  ASSERT_TRUE(sessione.attendi_che("the quiet modes again", [&] {
    return modi_uguali(modi_quieti(sessione.modi_prima()),
                       sessione.modi_attuali());
  }));
  const std::size_t punto = sessione.ricevuto().size();
  sessione.invia(kTastiDurante);
  ASSERT_TRUE(sessione.attendi_ingresso_in_coda());
  ASSERT_TRUE(taglia(sessione));
  ASSERT_TRUE(sessione.attendi_seguito(kPulisci + kMenu));
  const std::string dopo = sessione.ricevuto().substr(punto);
  EXPECT_EQ(dopo.find_first_of("qw"), std::string::npos) << visibile(dopo);
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
}

// SIGTSTP where no shell could continue the program (its process group
// orphaned, as here: the harness is in another session): the kernel drops
// the stop, and the program goes on at work, in its quiet modes.
TEST_F(RicercaSenzaFine, StopTheKernelDropsLeavesItWorkingInTheQuietModes) {
  ASSERT_NO_FATAL_FAILURE(cifra_mobile());
  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  sessione.segnala(SIGTSTP);
  sessione.ricevi_tutto();
  // A drawing written as the signal came may still follow; the second
  // one comes after the handler.
  const std::size_t punto = sessione.ricevuto().size();
  ASSERT_TRUE(ridisegnata(sessione, punto));
  ASSERT_TRUE(
      ridisegnata(sessione, sessione.ricevuto().find("Ricerca", punto) + 1));
  EXPECT_TRUE(
      modi_uguali(modi_quieti(sessione.modi_prima()), sessione.modi_attuali()));
  ASSERT_TRUE(taglia(sessione));
  EXPECT_TRUE(esci_dal_menu(sessione, 1));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
}

// Ctrl-Z and fg as at a shell: the progress line is taken away at the
// stop and goes on below the shell's lines.
TEST_F(RicercaSenzaFine, CtrlZAndFgAtAShellLeaveNoProgressLineBehind) {
  ASSERT_NO_FATAL_FAILURE(cifra_mobile());
  avvia_con_controllo_dei_job(false);
  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  sessione.invia("\x1a");  // Ctrl-Z
  ASSERT_TRUE(sessione.attendi(std::string(kShellFg)));
  sessione.ricevi_tutto();
  ASSERT_TRUE(ridisegnata(sessione, sessione.ricevuto().size()));
  ASSERT_TRUE(taglia(sessione));
  SchermoTerminale schermo(80);
  schermo.ricevi(sessione.ricevuto());
  const std::vector<std::string> righe = schermo.righe();
  EXPECT_EQ(std::count_if(righe.begin(), righe.end(), con_avanzamento), 0)
      << schermo.testo();
  auto shell = std::find(righe.begin(), righe.end(), "$ fg");
  ASSERT_NE(shell, righe.end()) << schermo.testo();
  EXPECT_NE(std::find(shell, righe.end(),
                      "        Errore durante la lettura del file "
                      "stringhe.txt!!"),
            righe.end())
      << schermo.testo();
  EXPECT_TRUE(esci_dal_menu(sessione, 1));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
}

TEST_F(RicercaSenzaFine, WindowMadeNarrowerLeavesNoTraceOfTheProgressLine) {
  ASSERT_NO_FATAL_FAILURE(cifra_mobile());
  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  ASSERT_TRUE(ferma(sessione));
  const std::size_t punto = sessione.ricevuto().size();
  sessione.ridimensiona(20);
  sessione.segnala(SIGCONT);
  ASSERT_TRUE(ridisegnata(sessione, punto));
  ASSERT_TRUE(taglia(sessione));
  // A terminal that wraps its lines again at the new width.
  SchermoTerminale schermo(80);
  schermo.ricevi(sessione.ricevuto().substr(0, punto));
  schermo.ridimensiona(20);
  schermo.ricevi(sessione.ricevuto().substr(punto));
  const std::vector<std::string> righe = schermo.righe();
  EXPECT_NE(std::find(righe.begin(), righe.end(), "        gatto"), righe.end())
      << schermo.testo();
  EXPECT_EQ(std::count_if(righe.begin(), righe.end(), con_avanzamento), 0)
      << schermo.testo();
  EXPECT_TRUE(esci_dal_menu(sessione, 1));
}

TEST_F(RicercaSenzaFine, AfterAStopAndTheShellsLinesItGoesOnBelowThem) {
  ASSERT_NO_FATAL_FAILURE(cifra_mobile());
  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  ASSERT_TRUE(ferma(sessione));
  const std::vector<std::string> shell = {"[1]+  Fermato  ricerca", "$ ls",
                                          "stringhe.txt", "$ fg", "ricerca"};
  for (const std::string& riga : shell) sessione.scrivi_da_altri("\n" + riga);
  sessione.scrivi_da_altri("\n");
  sessione.ricevi_tutto();
  const std::size_t punto = sessione.ricevuto().size();
  sessione.segnala(SIGCONT);
  ASSERT_TRUE(ridisegnata(sessione, punto));
  ASSERT_TRUE(taglia(sessione));
  SchermoTerminale schermo(80);
  schermo.ricevi(sessione.ricevuto());
  const std::vector<std::string> righe = schermo.righe();
  auto prima =
      std::search(righe.begin(), righe.end(), shell.begin(), shell.end());
  ASSERT_NE(prima, righe.end()) << schermo.testo();
  const std::vector<std::string> dopo(prima + shell.size(), righe.end());
  EXPECT_EQ(std::count_if(dopo.begin(), dopo.end(), con_avanzamento), 0)
      << schermo.testo();
  EXPECT_NE(std::find(dopo.begin(), dopo.end(),
                      "        Errore durante la lettura del file "
                      "stringhe.txt!!"),
            dopo.end())
      << schermo.testo();
  EXPECT_TRUE(esci_dal_menu(sessione, 1));
}

// A terminal whose type is unknown or "dumb" gets the screen piped output
// gets: no clear-screen, no progress line, the line typed in the
// terminal's own line mode.
struct CasoTipo {
  std::string nome;
  std::optional<std::string> term;  // none: TERM not set
};

class TerminaleSenzaCodici : public RicercaSenzaFine,
                             public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(TerminaleSenzaCodici, ScreenIsWrittenAsWhenPiped) {
  if (GetParam().term)
    avvio.ambiente.emplace_back("TERM", *GetParam().term);
  else
    avvio.tolte.push_back("TERM");
  Sessione sessione(avvio);
  ASSERT_TRUE(avvia_ricerca(sessione, cartella));
  // Past the moment the progress line would show, and the search seen to
  // read on after it, when it would have drawn it.
  std::this_thread::sleep_for(kOltreAttesaAvanzamento);
  const auto letti = aiuti_ricerca::byte_letti(sessione.pid());
  ASSERT_TRUE(letti.has_value());
  ASSERT_TRUE(sessione.attendi_che("the search reading on", [&] {
    return aiuti_ricerca::byte_letti(sessione.pid()) > letti;
  }));
  sessione.invia("x");  // typed ahead: the terminal's own echo shows it
  ASSERT_TRUE(sessione.attendi("x"));
  ASSERT_TRUE(taglia(sessione));
  // The question takes the "x" first: "n" is typed only once it waits
  // for more, or it could come between two key reads, echoed.
  ASSERT_TRUE(sessione.attendi_quiete());
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.attendi(kMenu));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(sessione.schermo(), kMenu + kBanner + kPromptRicerca + "gatto\nx" +
                                    kAccorciato + kAltraRicerca + kMenu +
                                    kFineRiga);
  // Nor bracketed paste, which schermo() leaves out.
  EXPECT_EQ(sessione.ricevuto().find("\x1b[?2004"), std::string::npos)
      << visibile(sessione.ricevuto());
}

INSTANTIATE_TEST_SUITE_P(RicercaLunga, TerminaleSenzaCodici,
                         ::testing::Values(CasoTipo{"Dumb", "dumb"},
                                           CasoTipo{"Unset", std::nullopt},
                                           CasoTipo{"Empty", ""}),
                         casi::NomeCaso());

}  // namespace
