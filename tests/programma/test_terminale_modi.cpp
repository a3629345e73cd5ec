// However the program ends, it leaves the terminal's modes exactly as it
// found them, and ends with the status a shell expects.
#include <signal.h>
#include <termios.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "casi.h"
#include "schermi.h"
#include "schermo_terminale.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;

// One thing the test does, as a user or as the system.
struct Passo {
  enum Tipo { attendi, tasto, riga, invia, segnale } tipo;
  std::string testo;  // what to wait for or to type
  int numero = 0;     // the signal
};
Passo attendi(std::string testo) { return {Passo::attendi, std::move(testo)}; }
Passo tasto(std::string testo) { return {Passo::tasto, std::move(testo)}; }
Passo invia(std::string testo) { return {Passo::invia, std::move(testo)}; }
// A signal, once the program is reading a single key (raw) or a line.
Passo segnale(int numero, bool durante_tasto) {
  return {Passo::segnale, durante_tasto ? "tasto" : "riga", numero};
}

struct CasoModi {
  std::string nome;
  std::optional<std::string> stringhe;  // the strings file, if any
  std::vector<Passo> passi;
  Stato atteso;
  std::optional<std::string> stringhe_dopo;
};

class ModiTerminale : public ProvaACasi<CasoModi> {};

TEST_P(ModiTerminale, ModesAfterTheEndEqualThoseBefore) {
  const CasoModi& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  Sessione sessione(avvio, modi_di_un_utente);
  ASSERT_TRUE(sessione.attendi(kMenu));
  for (const Passo& passo : caso.passi) {
    SCOPED_TRACE(visibile(passo.testo));
    switch (passo.tipo) {
      case Passo::attendi: ASSERT_TRUE(sessione.attendi(passo.testo)); break;
      case Passo::tasto: ASSERT_TRUE(sessione.invia_tasto(passo.testo)); break;
      case Passo::riga: ASSERT_TRUE(sessione.invia_riga(passo.testo)); break;
      case Passo::invia: sessione.invia(passo.testo); break;
      case Passo::segnale:
        ASSERT_TRUE(sessione.attendi_lettura(passo.testo == "riga"));
        sessione.segnala(passo.numero);
        break;
    }
  }
  EXPECT_EQ(sessione.attendi_uscita(), caso.atteso);
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.stringhe_dopo);
  // The cursor at the start of a row, for the shell's prompt or message.
  SchermoTerminale schermo(80);
  schermo.ricevi(sessione.ricevuto());
  EXPECT_EQ(schermo.colonna(), 0) << schermo.testo();
}

const Stato kUscito = Stato::uscito(0);
const Stato kInterrotto = Stato::ucciso(SIGINT);

INSTANTIATE_TEST_SUITE_P(
    Fini, ModiTerminale,
    ::testing::Values(
        CasoModi{
            "EAtTheMenu", std::nullopt, {tasto("e")}, kUscito, std::nullopt},
        CasoModi{"EndOfInputAtTheStringPrompt",
                 "",
                 {tasto("i"), attendi(kPromptStringa), invia("\x04")},
                 kUscito,
                 ""},
        // The first Ctrl-D hands over the line typed so far, the second
        // ends the input: the line is stored, then the program ends.
        CasoModi{"EndOfInputAfterAPartialString",
                 "",
                 {tasto("i"), attendi(kPromptStringa), invia("Abc\x04\x04"),
                  attendi(kAltraStringa)},
                 kUscito,
                 "abc\n"},
        CasoModi{"EndOfInputAtTheSearchPrompt",
                 "gatto\n",
                 {tasto("r"), attendi(kPromptRicerca), invia("\x04")},
                 kUscito,
                 "gatto\n"},
        CasoModi{"CtrlCAtTheMenu",
                 std::nullopt,
                 {tasto("\x03")},
                 kInterrotto,
                 std::nullopt},
        CasoModi{"CtrlCAtAQuestion",
                 std::nullopt,
                 {tasto("i"), attendi(kDialogoCreazione), tasto("\x03")},
                 kInterrotto,
                 std::nullopt},
        CasoModi{"CtrlCAtThePause",
                 std::nullopt,
                 {tasto("v"), attendi(kPausa), tasto("\x03")},
                 kInterrotto,
                 std::nullopt},
        CasoModi{"CtrlCWhileTypingAString",
                 "a\n",
                 {tasto("i"), attendi(kPromptStringa), invia("mezza riga"),
                  attendi("mezza riga"), invia("\x03")},
                 kInterrotto,
                 "a\n"},
        CasoModi{"CtrlCWhileTypingASearch",
                 "gatto\n",
                 {tasto("r"), attendi(kPromptRicerca), invia("gat"),
                  attendi("gat"), invia("\x03")},
                 kInterrotto,
                 "gatto\n"},
        CasoModi{"SigtermAtTheMenu",
                 std::nullopt,
                 {segnale(SIGTERM, true)},
                 Stato::ucciso(SIGTERM),
                 std::nullopt},
        CasoModi{
            "SighupAtAQuestion",
            std::nullopt,
            {tasto("i"), attendi(kDialogoCreazione), segnale(SIGHUP, true)},
            Stato::ucciso(SIGHUP),
            std::nullopt},
        CasoModi{"SigtermAtAStringPrompt",
                 "",
                 {tasto("i"), attendi(kPromptStringa), segnale(SIGTERM, false)},
                 Stato::ucciso(SIGTERM),
                 ""}),
    casi::NomeCaso());

}  // namespace
