// The keyboard at a terminal, through the built program: a key press is
// one key whatever bytes it sends, at the menu, at a question and at the
// pause.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "casi.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;
using namespace std::chrono_literals;

using Nomi = std::vector<std::string>;

// The program takes a lone ESC as a key once 500 ms pass with no more
// bytes after it, and nothing shows it did at a question: the next key
// waits twice that, so that a program slowed by a loaded machine has
// decided too.
constexpr auto kOltreAttesaEsc = 1000ms;

struct CasoTasto {
  std::string nome;
  std::string byte;  // what the terminal sends for the key
};

class UnTasto : public ProvaACasi<CasoTasto> {};

TEST_P(UnTasto, IsOneKeyAtTheMenuAtAQuestionAndAtThePause) {
  const std::string& tasto = GetParam().byte;
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kPulisci + kMenu));
  // At the menu: not a command, so the menu once more.
  ASSERT_TRUE(sessione.invia_tasto(tasto));
  ASSERT_TRUE(sessione.attendi_seguito(kPulisci + kMenu));
  ASSERT_TRUE(sessione.invia_tasto("i"));
  ASSERT_TRUE(sessione.attendi_seguito(kPulisci + kBanner + kDialogoCreazione));
  // At a question: ignored, neither "s" nor "n".
  ASSERT_TRUE(sessione.invia_tasto(tasto));
  if (tasto == "\x1b") std::this_thread::sleep_for(kOltreAttesaEsc);
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.attendi_seguito(kNonCreato + kPausa));
  // At the pause: taken whole, so that nothing of it reaches the menu.
  ASSERT_TRUE(sessione.invia_tasto(tasto));
  ASSERT_TRUE(sessione.attendi_seguito("\n" + kPulisci + kMenu));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(sessione.schermo(), ripetuto(kPulisci + kMenu, 2) + kPulisci +
                                    kBanner + kDialogoCreazione + kNonCreato +
                                    kPausa + "\n" + kPulisci + kMenu +
                                    kFineRiga);
  EXPECT_EQ(cartella.elenco(), Nomi{});
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, UnTasto,
    ::testing::Values(
        CasoTasto{"F3", "\x1bOR"}, CasoTasto{"F4", "\x1bOS"},
        CasoTasto{"ShiftF4OldXterm", "\x1bO2S"}, CasoTasto{"Keypad5", "\x1b[E"},
        CasoTasto{"Up", "\x1b[A"}, CasoTasto{"F5", "\x1b[15~"},
        CasoTasto{"CtrlRight", "\x1b[1;5C"}, CasoTasto{"Delete", "\x1b[3~"},
        CasoTasto{"LinuxConsoleF1", "\x1b[[A"},
        CasoTasto{"AltE",
                  "\x1b"
                  "e"},
        CasoTasto{"AltS", "\x1bs"}, CasoTasto{"AltUp", "\x1b\x1b[A"},
        CasoTasto{"LoneEsc", "\x1b"}, CasoTasto{"AccentedLetter", "\xc3\xa8"},
        // The line editor's keys are keys like any other here.
        CasoTasto{"AltB",
                  "\x1b"
                  "b"},
        CasoTasto{"AltBackspace", "\x1b\x7f"},
        CasoTasto{"AltCtrlH", "\x1b\x08"}, CasoTasto{"RxvtCtrlLeft", "\x1bOd"},
        CasoTasto{"RxvtAltLeft", "\x1b\x1b[D"},
        CasoTasto{"CtrlLeft", "\x1b[1;5D"}, CasoTasto{"CtrlW", "\x17"},
        CasoTasto{"CtrlR", "\x12"}, CasoTasto{"CtrlL", "\x0c"},
        CasoTasto{"CtrlUnderscore", "\x1f"},
        CasoTasto{"EuroSign", "\xe2\x82\xac"}),
    casi::NomeCaso());

// A cursor key at the pause before a string is typed: nothing of it is
// left for the line.
TEST_F(UnTasto, KeyAtThePauseLeavesNothingToTheNextLine) {
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(kMenu));
  ASSERT_TRUE(sessione.invia_tasto("i"));
  ASSERT_TRUE(sessione.attendi(kDialogoCreazione));
  ASSERT_TRUE(sessione.invia_tasto("s"));
  ASSERT_TRUE(sessione.attendi(kCreato + kPausa));
  ASSERT_TRUE(sessione.invia_tasto("\x1b[A"));
  ASSERT_TRUE(sessione.attendi_seguito("\n" + kPulisci + passo_inserimento(0)));
  ASSERT_TRUE(sessione.invia_riga("ciao"));
  ASSERT_TRUE(sessione.attendi_seguito("ciao\n" + kAltraStringa));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "ciao\n");
  EXPECT_TRUE(esci_dal_menu(sessione, 1));
}

}  // namespace
