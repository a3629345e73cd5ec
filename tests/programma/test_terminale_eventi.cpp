// What happens to the terminal besides keys: it hangs up while a line is
// typed, the program is stopped and brought back at a shell, a signal ends
// a search, the window is resized while a line is typed.
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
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

// The row the cursor is on.
std::string riga_del_cursore(const SchermoTerminale& schermo) {
  const std::vector<std::string> righe = schermo.righe();
  return righe.at(static_cast<std::size_t>(schermo.riga()));
}

// --- A hangup while a line is typed ---

struct CasoRiaggancio {
  std::string nome;
  std::string comando;  // the menu's key
  std::string prompt;   // the line's prompt
  bool sighup_ignorato;
  Stato atteso;
  // TERM=dumb: the line typed in the terminal's own line mode, where a
  // Ctrl-D after some text hands it over without its line end; one more
  // line end or Ctrl-D would be needed to finish it.
  bool terminale_muto = false;
};

class Riaggancio : public ProvaACasi<CasoRiaggancio> {};

// Only Enter (or Ctrl-D twice) ends a line: a terminal that goes away in
// the middle of one takes it with it, and nothing is stored or searched.
TEST_P(Riaggancio, DropsTheUnfinishedLine) {
  const CasoRiaggancio& caso = GetParam();
  cartella.scrivi("stringhe.txt", "gatto\n");
  cartella.scrivi("indexs.html", "vecchio");
  // As under nohup: the program starts with SIGHUP ignored, and so it
  // stays; it sees the hangup only as its input gone.
  if (caso.sighup_ignorato)
    avvia_con_script("#!/bin/sh\ntrap '' HUP\nexec \"$RICERCA\"\n");
  if (caso.terminale_muto) avvio.ambiente.emplace_back("TERM", "dumb");
  Sessione sessione(avvio);
  ASSERT_TRUE(
      sessione.recita({poi(kMenu), tasto(caso.comando), poi(caso.prompt)}));
  ASSERT_TRUE(sessione.attendi_lettura(true));
  sessione.invia(caso.terminale_muto ? "mezza riga\x04" : "mezza riga");
  ASSERT_TRUE(sessione.attendi("mezza riga"));
  if (caso.terminale_muto) {
    // The text handed over by Ctrl-D read, and the next read waiting.
    ASSERT_TRUE(sessione.attendi_che(
        "the text read", [&] { return !sessione.ingresso_in_coda(); }));
    ASSERT_TRUE(sessione.attendi_lettura(true));
  } else {
    ASSERT_TRUE(sessione.attendi_quiete());
  }
  sessione.riaggancia();
  EXPECT_EQ(sessione.attendi_uscita(), caso.atteso);
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "gatto\n");
  EXPECT_TRUE(cartella.leggi("indexs.html") == "vecchio")
      << "a search was run: the report was replaced";
  EXPECT_EQ(cartella.elenco(),
            (std::vector<std::string>{"indexs.html", "stringhe.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, Riaggancio,
    ::testing::Values(CasoRiaggancio{"AtTheStringPrompt", "i", kPromptStringa,
                                     false, Stato::ucciso(SIGHUP)},
                      CasoRiaggancio{"AtTheStringPromptUnderNohup", "i",
                                     kPromptStringa, true, Stato::uscito(0)},
                      CasoRiaggancio{"AtTheSearchPrompt", "r", kPromptRicerca,
                                     false, Stato::ucciso(SIGHUP)},
                      CasoRiaggancio{"AtTheSearchPromptUnderNohup", "r",
                                     kPromptRicerca, true, Stato::uscito(0)},
                      CasoRiaggancio{"InTheTerminalsLineModeAfterOneCtrlD", "i",
                                     kPromptStringa, true, Stato::uscito(0),
                                     true}),
    casi::NomeCaso());

// --- Ctrl-Z and fg at a shell ---

struct CasoRipresa {
  std::string nome;
  std::optional<std::string> stringhe;  // the strings file, if any
  std::vector<Passo> fin_qui;           // up to the read that Ctrl-Z interrupts
  std::string digitato;                 // typed at a line before Ctrl-Z
  // The last row before Ctrl-Z, after its tab, as written, and the
  // cursor's place in it.
  std::string riga;
  int cursore;
  std::string tasto;  // the next key after fg
  // The line after that key and the cursor's place in it, when it is a
  // line's key.
  std::optional<std::string> riga_dopo;
  int cursore_dopo = 0;
  std::vector<Passo> dopo = {};  // from there to the end
  std::optional<std::string> stringhe_dopo = std::nullopt;
};

// The row a cursor stands on: the tab and the text, as a model shows it.
std::string riga_con_tab(const std::string& testo) {
  std::string riga = "        " + testo;
  return riga.substr(0, riga.find_last_not_of(' ') + 1);
}

class Ripresa : public ProvaACasi<CasoRipresa> {};

// After fg the shell has left the cursor on a row of its own: the program
// writes its last row again there, the cursor where it was, so that the
// next key lands where the user sees it land.
TEST_P(Ripresa, FgDrawsTheLastRowAgainAndTheNextKeyActsThere) {
  const CasoRipresa& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  avvia_con_controllo_dei_job(false);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita(caso.fin_qui));
  if (!caso.digitato.empty()) {
    ASSERT_TRUE(sessione.attendi_lettura(true));
    sessione.invia(caso.digitato);
  }
  ASSERT_TRUE(sessione.attendi_quiete());
  sessione.invia("\x1a");  // Ctrl-Z
  ASSERT_TRUE(sessione.attendi(std::string(kShellFg)));
  ASSERT_TRUE(sessione.attendi(caso.riga));
  ASSERT_TRUE(sessione.attendi_quiete());
  SchermoTerminale schermo(80);
  schermo.ricevi(sessione.ricevuto());
  const std::vector<std::string> righe = schermo.righe();
  const auto shell = std::find(righe.begin(), righe.end(), "$ fg");
  ASSERT_NE(shell, righe.end()) << schermo.testo();
  EXPECT_GT(schermo.riga(), shell - righe.begin()) << schermo.testo();
  EXPECT_EQ(riga_del_cursore(schermo), riga_con_tab(caso.riga))
      << schermo.testo();
  EXPECT_EQ(schermo.colonna(), 8 + caso.cursore) << schermo.testo();

  const std::size_t punto = sessione.ricevuto().size();
  sessione.invia(caso.tasto);
  if (caso.riga_dopo) {
    ASSERT_TRUE(sessione.attendi_che("the key's effect", [&] {
      return sessione.ricevuto().size() > punto;
    }));
    ASSERT_TRUE(sessione.attendi_quiete());
    schermo.ricevi(sessione.ricevuto().substr(punto));
    EXPECT_EQ(riga_del_cursore(schermo), riga_con_tab(*caso.riga_dopo))
        << schermo.testo();
    EXPECT_EQ(schermo.colonna(), 8 + caso.cursore_dopo) << schermo.testo();
  }
  ASSERT_TRUE(sessione.recita(caso.dopo));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.stringhe_dopo);
}

const std::vector<Passo> kDallaPausa = {tasto("x"), poi(kMenu), tasto("e")};
std::vector<Passo> poi_dalla_pausa(const std::string& schermo) {
  std::vector<Passo> passi = {subito(schermo)};
  passi.insert(passi.end(), kDallaPausa.begin(), kDallaPausa.end());
  return passi;
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, Ripresa,
    ::testing::Values(CasoRipresa{"AtTheMenu",
                                  std::nullopt,
                                  {poi(kMenu)},
                                  "",
                                  "Digita la scelta : ",
                                  19,
                                  "v",
                                  std::nullopt,
                                  0,
                                  poi_dalla_pausa(kPulisci + kBanner +
                                                  kNessunaRicerca + kPausa)},
                      CasoRipresa{
                          "AtAQuestion",
                          std::nullopt,
                          {poi(kMenu), tasto("i"), poi(kDialogoCreazione)},
                          "",
                          "vuoi crearlo ora (s/n) ? ",
                          25,
                          "n",
                          std::nullopt,
                          0,
                          poi_dalla_pausa(kNonCreato + kPausa)},
                      CasoRipresa{"InALine",
                                  "",
                                  {poi(kMenu), tasto("i"), poi(kPromptStringa)},
                                  "gatto\x1b[D\x1b[D",
                                  "gatto",
                                  3,
                                  "X",
                                  "gatXto",
                                  4,
                                  {riga(""), poi(kAltraStringa), tasto("n"),
                                   poi(kMenu), tasto("e")},
                                  "gatxto\n"}),
    casi::NomeCaso());

// --- Signals that end a search ---

struct CasoSegnale {
  std::string nome;
  std::string tasto;  // typed; empty: `segnale` is sent instead
  int segnale;
};

class SegnaleInRicerca : public ProvaACasi<CasoSegnale> {};

TEST_P(SegnaleInRicerca, TakesTheProgressLineAwayAndLeavesTheModes) {
  const CasoSegnale& caso = GetParam();
  ASSERT_NO_FATAL_FAILURE(aiuti_ricerca::stringhe_enormi(cartella));
  avvio.limite = 20s;
  Sessione sessione(avvio, modi_di_un_utente);
  ASSERT_TRUE(aiuti_ricerca::avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  if (caso.tasto.empty())
    sessione.segnala(caso.segnale);
  else
    sessione.invia(caso.tasto);
  EXPECT_EQ(sessione.attendi_uscita(), Stato::ucciso(caso.segnale));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
  SchermoTerminale schermo(80);
  schermo.ricevi(sessione.ricevuto());
  EXPECT_EQ(schermo.testo().find("Ricerca in corso"), std::string::npos)
      << schermo.testo();
}

INSTANTIATE_TEST_SUITE_P(Terminale, SegnaleInRicerca,
                         ::testing::Values(CasoSegnale{"CtrlC", "\x03", SIGINT},
                                           CasoSegnale{"CtrlBackslash", "\x1c",
                                                       SIGQUIT},
                                           CasoSegnale{"Sighup", "", SIGHUP}),
                         casi::NomeCaso());

// A hangup during a search under nohup: the progress line can no longer be
// written. The program stops there, with the report not published, rather
// than searching on for a terminal that is gone.
TEST_F(SegnaleInRicerca, HangupUnderNohupEndsTheSearchUnpublished) {
  ASSERT_NO_FATAL_FAILURE(aiuti_ricerca::stringhe_enormi(cartella));
  cartella.scrivi("indexs.html", "vecchio");
  avvia_con_script("#!/bin/sh\ntrap '' HUP\nexec \"$RICERCA\"\n");
  avvio.limite = 20s;
  Sessione sessione(avvio);
  ASSERT_TRUE(aiuti_ricerca::avvia_ricerca(sessione, cartella));
  ASSERT_TRUE(sessione.attendi("\tRicerca in corso... "));
  sessione.riaggancia();
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(1));
  EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
  EXPECT_EQ(cartella.elenco(),
            (std::vector<std::string>{"indexs.html", "stringhe.txt"}));
}

// --- The window resized while a line is typed ---

// A row of text as a terminal `colonne` wide wraps it, each row without
// the spaces at its end.
std::vector<std::string> a_capo(const std::string& riga, std::size_t colonne) {
  std::vector<std::string> righe;
  for (std::size_t inizio = 0; inizio < riga.size(); inizio += colonne) {
    std::string parte = riga.substr(inizio, colonne);
    righe.push_back(parte.substr(0, parte.find_last_not_of(' ') + 1));
  }
  return righe;
}

class Ridimensionamento : public ProvaInCartella {
 protected:
  // The program at the search's prompt at a terminal 80 columns wide (taken
  // for xterm with `xterm`), `testo` typed; the bytes received so far.
  std::size_t alla_riga(std::string_view testo, bool xterm = false) {
    cartella.scrivi("stringhe.txt", aiuti_ricerca::kGatti);
    avvio.colonne = 80;
    if (xterm) avvio.ambiente.emplace_back("XTERM_VERSION", "XTerm(379)");
    programma.emplace(avvio);
    EXPECT_TRUE(
        programma->recita({poi(kMenu), tasto("r"), poi(kPromptRicerca)}));
    EXPECT_TRUE(programma->attendi_lettura(true));
    programma->invia(testo);
    EXPECT_TRUE(programma->attendi_quiete());
    return programma->ricevuto().size();
  }
  // The window made `colonne` wide while the line is typed, until the line
  // is drawn again (this terminal does not say where its cursor is: after
  // the wait); the bytes received up to the resize.
  std::size_t ridimensiona(int colonne) {
    const std::size_t punto = programma->ricevuto().size();
    programma->ridimensiona(colonne);
    EXPECT_TRUE(programma->attendi_che("the line drawn again", [&] {
      return programma->ricevuto().find('\t', punto) != std::string::npos;
    }));
    EXPECT_TRUE(programma->attendi_quiete());
    return punto;
  }
  // What a terminal that cuts its rows (80 wide at first) shows of what
  // was received: cut to each width at its point.
  SchermoTerminale tagliato(
      const std::vector<std::pair<std::size_t, int>>& tagli) const {
    SchermoTerminale schermo(80);
    std::size_t da = 0;
    for (const auto& [punto, colonne] : tagli) {
      schermo.ricevi(programma->ricevuto().substr(da, punto - da));
      schermo.taglia(colonne);
      da = punto;
    }
    schermo.ricevi(programma->ricevuto().substr(da));
    return schermo;
  }
  std::optional<Sessione> programma;
};

// Keys typed while the program waits for the terminal to say where its
// cursor went after a resize are kept for after the drawing, in order.
TEST_F(Ridimensionamento, KeysTypedWhileTheAnswerIsAwaitedAreKept) {
  const std::size_t punto = alla_riga("gat");
  programma->ridimensiona(60);
  ASSERT_TRUE(programma->attendi_che("the question to the terminal", [&] {
    return programma->ricevuto().find("\x1b[6n", punto) != std::string::npos;
  }));
  // This terminal never answers: the keys come during the wait.
  programma->invia("to\r");
  ASSERT_TRUE(programma->attendi_che("the search", [&] {
    return programma->ricevuto().ends_with("(s/n) : ");
  }));
  EXPECT_NE(cartella.leggi("indexs.html").value_or("").find("gatto"),
            std::string::npos);
  EXPECT_NE(programma->schermo().find("presente nel file 1 volte"),
            std::string::npos)
      << programma->schermo();
}

// xterm keeps a couple of cells past the edge when its window narrows and
// shows them again when it widens, and an erase at the narrow width does
// not reach them: a line typed wide, drawn again narrow and ended there,
// then the window widened at the question, leaves nothing of its wide
// drawing past the narrow width, and the rows written wide, which xterm
// cut, come back whole. (The program takes the terminal for xterm from
// XTERM_VERSION.)
TEST_F(Ridimensionamento, WidenedXtermShowsNothingHiddenWhenNarrow) {
  alla_riga("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ", true);
  const std::size_t stretta = ridimensiona(30);
  programma->invia("\r");
  ASSERT_TRUE(programma->attendi_che("the question", [&] {
    return programma->ricevuto().ends_with("(s/n) : ");
  }));
  ASSERT_TRUE(programma->attendi_lettura(true));
  const std::size_t larga = programma->ricevuto().size();
  programma->ridimensiona(80);
  ASSERT_TRUE(programma->attendi_quiete());
  const SchermoTerminale schermo = tagliato({{stretta, 30}, {larga, 80}});
  const std::vector<std::string> righe = schermo.righe();
  const auto riga = std::find_if(righe.begin(), righe.end(), [](const auto& r) {
    return r.find("GHIJ") != std::string::npos;
  });
  ASSERT_NE(riga, righe.end()) << schermo.testo();
  EXPECT_LE(colonne_nel_modello(*riga), 30) << schermo.testo();
  EXPECT_NE(schermo.testo().find("(s/n)"), std::string::npos)
      << schermo.testo();
  EXPECT_NE(schermo.testo().find("premi invio :"), std::string::npos)
      << schermo.testo();
}

// The same widening while the line is typed: the rows above the line come
// back whole.
TEST_F(Ridimensionamento, WidenedXtermWhileTypingShowsThePromptWhole) {
  alla_riga("gatto", true);
  const std::size_t stretta = ridimensiona(30);
  const std::size_t larga = ridimensiona(80);
  const SchermoTerminale schermo = tagliato({{stretta, 30}, {larga, 80}});
  EXPECT_NE(schermo.testo().find("Quastelli Brenvaldo 4 INF serale"),
            std::string::npos)
      << schermo.testo();
  EXPECT_NE(schermo.testo().find("premi invio :\n\n        gatto"),
            std::string::npos)
      << schermo.testo();
}

// Widened but still narrower than the rows written wide: each row is
// written again cut at the new width, not wrapped over the rows below it.
TEST_F(Ridimensionamento, WidenedXtermLessThanTheRowsCutsThemInPlace) {
  alla_riga("gatto", true);
  const std::size_t stretta = ridimensiona(30);
  const std::size_t media = ridimensiona(37);
  const SchermoTerminale schermo = tagliato({{stretta, 30}, {media, 37}});
  EXPECT_NE(
      schermo.testo().find("        Inserisci la stringa o la sot\n\n        "
                           "gatto"),
      std::string::npos)
      << schermo.testo();
  EXPECT_NE(schermo.testo().find("        I.T.I.S. Fenzoradi      Quast\n\n"),
            std::string::npos)
      << schermo.testo();
}

// The line stays on its one row, scrolled within it, whatever the width:
// after a terminal rewrapped its rows at the new width, the program draws
// the prompt's row and the line again, once, the cursor in its place.
TEST_F(Ridimensionamento, NarrowerWindowShowsTheLineOnceAndSearchesItWhole) {
  cartella.scrivi("stringhe.txt", aiuti_ricerca::kGatti);
  avvio.colonne = 100;
  const std::string digitato =
      std::string(92, 'a') + std::string(100, 'b') + std::string(50, 'c');
  const std::string linea = digitato.substr(0, digitato.size() - 1);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita({poi(kMenu), tasto("r"), poi(kPromptRicerca)}));
  ASSERT_TRUE(sessione.attendi_lettura(true));
  sessione.invia(digitato);
  ASSERT_TRUE(sessione.attendi_quiete());
  const std::size_t punto = sessione.ricevuto().size();
  sessione.ridimensiona(60);
  // This terminal does not say where its cursor is: the program asks, waits
  // a while, then draws the prompt's row (its tab) and the line again.
  ASSERT_TRUE(sessione.attendi_che("the line drawn again", [&] {
    return sessione.ricevuto().find('\t', punto) != std::string::npos;
  }));
  ASSERT_TRUE(sessione.attendi_quiete());
  sessione.invia("\x7f");  // Backspace
  ASSERT_TRUE(sessione.attendi_quiete());
  // A terminal that rewraps its rows at the new width.
  SchermoTerminale schermo(100);
  schermo.ricevi(sessione.ricevuto().substr(0, punto));
  schermo.ridimensiona(60);
  schermo.ricevi(sessione.ricevuto().substr(punto));
  const std::vector<std::string> righe = schermo.righe();
  const auto del_testo = [](const std::string& riga) {
    return riga.find_first_not_of(' ') != std::string::npos &&
           riga.find_first_not_of(" abc<>") == std::string::npos;
  };
  ASSERT_EQ(std::count_if(righe.begin(), righe.end(), del_testo), 1)
      << schermo.testo();
  const std::string mostrata = riga_del_cursore(schermo);
  ASSERT_TRUE(del_testo(mostrata)) << schermo.testo();
  // The tab, the mark of text hidden before, then the part of the line
  // about the cursor, at its end, filling the row but the cursor's cell.
  ASSERT_TRUE(mostrata.starts_with("        <")) << schermo.testo();
  const std::string parte = mostrata.substr(9);
  EXPECT_TRUE(linea.ends_with(parte)) << schermo.testo();
  EXPECT_EQ(schermo.colonna(), 9 + static_cast<int>(parte.size()))
      << schermo.testo();
  EXPECT_EQ(schermo.colonna(), 59) << schermo.testo();
  // Above it the prompt's row as the terminal rewrapped it, once.
  const std::vector<std::string> prompt = a_capo(
      "        Inserisci la stringa o la sottostringa da cercare e premi "
      "invio : ",
      60);
  EXPECT_NE(
      std::search(righe.begin(), righe.end(), prompt.begin(), prompt.end()),
      righe.end())
      << schermo.testo();
  EXPECT_EQ(std::count_if(righe.begin(), righe.end(),
                          [](const std::string& riga) {
                            return riga.find("Inserisci") != std::string::npos;
                          }),
            1)
      << schermo.testo();
  sessione.invia("\r");
  ASSERT_TRUE(sessione.attendi(conteggi(0, 0) + kVuoiVisualizzare));
  EXPECT_NE(cartella.leggi("indexs.html")
                .value_or("")
                .find(aiuti_ricerca::intestazione(linea)),
            std::string::npos);
  EXPECT_TRUE(esci_dal_menu(sessione, 2));
}

// --- A stop and a continue that the program's own Ctrl-Z did not make ---

struct CasoContinua {
  std::string nome;
  std::optional<std::string> stringhe;
  std::vector<Passo> fin_qui;  // up to the read the stop comes at
  bool riga;                   // that read is a line's
  std::string ridisegnata;     // the row the program draws again
  std::vector<Passo> dopo;     // from there to the end
  std::optional<std::string> stringhe_dopo = std::nullopt;
};

const std::vector<Passo> kFinoAlMenu = {poi(kMenu)};
const std::vector<Passo> kFinoAllaDomanda = {poi(kMenu), tasto("i"),
                                             poi(kDialogoCreazione)};
const std::vector<Passo> kFinoAllaRiga = {
    poi(kMenu), tasto("i"), poi(kPromptStringa), tasto("gatto"), poi("gatto")};

class ModiDopoStop : public ProvaACasi<CasoContinua> {};

// kill -STOP, then a shell that put its own modes back meanwhile, then
// kill -CONT: the program takes its own modes up again, as after fg.
TEST_P(ModiDopoStop, ContinueTakesTheProgramsModesAgain) {
  const CasoContinua& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita(caso.fin_qui));
  ASSERT_TRUE(sessione.attendi_quiete());
  const termios propri = sessione.modi_attuali();
  ASSERT_FALSE(modi_uguali(propri, sessione.modi_prima()));
  sessione.segnala(SIGSTOP);
  ASSERT_TRUE(sessione.attendi_fermato());
  sessione.imposta_modi_da_altri(sessione.modi_prima());
  sessione.segnala(SIGCONT);
  ASSERT_TRUE(sessione.attendi("\x1b[K" + caso.ridisegnata));
  // Between the row drawn again and the next read the program is in its
  // quiet line mode: the modes are its own once it reads again.
  ASSERT_TRUE(sessione.attendi_lettura(caso.riga));
  EXPECT_TRUE(modi_uguali(propri, sessione.modi_attuali()));
  ASSERT_TRUE(sessione.recita(caso.dopo));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.stringhe_dopo);
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, ModiDopoStop,
    ::testing::Values(CasoContinua{"AtTheMenu",
                                   std::nullopt,
                                   kFinoAlMenu,
                                   false,
                                   "\tDigita la scelta : ",
                                   {tasto("v"), poi(kNessunaRicerca + kPausa),
                                    tasto("x"), poi(kMenu), tasto("e")}},
                      CasoContinua{"AtAQuestion",
                                   std::nullopt,
                                   kFinoAllaDomanda,
                                   false,
                                   "\tvuoi crearlo ora (s/n) ? ",
                                   {tasto("n"), poi(kNonCreato + kPausa),
                                    tasto("x"), poi(kMenu), tasto("e")}},
                      CasoContinua{"InALine",
                                   "",
                                   kFinoAllaRiga,
                                   true,
                                   "\tgatto",
                                   {tasto("ne\r"), poi(kAltraStringa),
                                    tasto("n"), poi(kMenu), tasto("e")},
                                   "gattone\n"}),
    casi::NomeCaso());

class ContinuaMuto : public ProvaACasi<CasoContinua> {};

// Where TERM says the terminal takes no control sequences, a stop and a
// continue write nothing: the next key's screen comes right after.
TEST_P(ContinuaMuto, StopAndContinueWriteNoControlSequence) {
  const CasoContinua& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  avvio.ambiente.emplace_back("TERM", "dumb");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita(caso.fin_qui));
  ASSERT_TRUE(sessione.attendi_lettura(caso.riga));
  sessione.segnala(SIGSTOP);
  ASSERT_TRUE(sessione.attendi_fermato());
  sessione.segnala(SIGCONT);
  ASSERT_TRUE(sessione.recita(caso.dopo));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_EQ(sessione.ricevuto().find('\x1b'), std::string::npos)
      << visibile(sessione.ricevuto());
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.stringhe_dopo);
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, ContinuaMuto,
    ::testing::Values(
        CasoContinua{"AtTheMenu",
                     std::nullopt,
                     kFinoAlMenu,
                     false,
                     "",
                     {tasto("v"), subito(kBanner + kNessunaRicerca + kPausa),
                      tasto("x"), subito("\n" + kMenu), tasto("e")}},
        CasoContinua{"AtAQuestion",
                     std::nullopt,
                     kFinoAllaDomanda,
                     false,
                     "",
                     {tasto("n"), subito(kNonCreato + kPausa), tasto("x"),
                      subito("\n" + kMenu), tasto("e")}},
        // In the terminal's own line mode, which echoes what is typed.
        CasoContinua{"InALine",
                     "",
                     {poi(kMenu), tasto("i"), poi(kPromptStringa)},
                     true,
                     "",
                     {riga("gatto"), subito("gatto\n" + kAltraStringa),
                      tasto("n"), subito(kMenu), tasto("e")},
                     "gatto\n"}),
    casi::NomeCaso());

// --- Ctrl-Z again and again ---

class SospensioneRipetuta : public ProvaInCartella {};

// The handler of Ctrl-Z is put back after each stop: every stop, not only
// the first, gives the shell the user's modes.
TEST_F(SospensioneRipetuta, EveryCtrlZStopsWithTheUsersModes) {
  constexpr int kVolte = 3;
  avvia_con_script(
      "#!/bin/sh\n"
      "set -m\n"
      "\"$RICERCA\"\n"
      "for volta in 1 2 3; do\n"
      "  echo '[fermato]'\n"
      "  read riga\n"
      "  echo '$ fg'\n"
      "  fg\n"
      "done\n");
  Sessione sessione(avvio, modi_di_un_utente);
  ASSERT_TRUE(sessione.attendi(kMenu));
  for (int volta = 1; volta <= kVolte; ++volta) {
    SCOPED_TRACE("Ctrl-Z number " + std::to_string(volta));
    ASSERT_TRUE(sessione.invia_tasto("\x1a"));
    ASSERT_TRUE(sessione.attendi(std::string(kShellFermato)));
    // Stopped until the shell reads its line.
    EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
    ASSERT_TRUE(sessione.invia_riga(""));
    ASSERT_TRUE(sessione.attendi(std::string(kShellFg)));
    ASSERT_TRUE(sessione.attendi("\tDigita la scelta : "));
  }
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
}

// --- The signal keys, where the user's modes turn them off ---

void senza_tasti_di_segnale(termios& modi) {
  modi.c_lflag &= ~static_cast<tcflag_t>(ISIG);
}

struct CasoSenzaSegnali {
  std::string nome;
  std::optional<std::string> stringhe;
  std::vector<Passo> passi;  // from the start to the end, a signal key among
  std::optional<std::string> stringhe_dopo;
};

class SenzaTastiDiSegnale : public ProvaACasi<CasoSenzaSegnali> {};

// With `stty -isig` Ctrl-C and Ctrl-\ send no signal: they are keys with
// no use, as in any program at such a terminal.
TEST_P(SenzaTastiDiSegnale, CtrlCAndCtrlBackslashAreKeysWithNoUse) {
  const CasoSenzaSegnali& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  Sessione sessione(avvio, senza_tasti_di_segnale);
  ASSERT_TRUE(sessione.recita(caso.passi));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.stringhe_dopo);
}

INSTANTIATE_TEST_SUITE_P(
    Terminale, SenzaTastiDiSegnale,
    ::testing::Values(CasoSenzaSegnali{"CtrlCAtTheMenu",
                                       std::nullopt,
                                       {poi(kPulisci + kMenu), tasto("\x03"),
                                        subito(kPulisci + kMenu), tasto("e")},
                                       std::nullopt},
                      CasoSenzaSegnali{"CtrlBackslashAtAQuestion",
                                       std::nullopt,
                                       {poi(kMenu), tasto("i"),
                                        poi(kDialogoCreazione), tasto("\x1c"),
                                        tasto("n"), subito(kNonCreato + kPausa),
                                        tasto("x"), poi(kMenu), tasto("e")},
                                       std::nullopt},
                      CasoSenzaSegnali{
                          "CtrlCInALine",
                          "",
                          {poi(kMenu), tasto("i"), poi(kPromptStringa),
                           tasto("ga\x03t\x1cto\r"),
                           poi("gatto\n" + kAltraStringa), tasto("n"),
                           poi(kMenu), tasto("e")},
                          "gatto\n"}),
    casi::NomeCaso());

}  // namespace
