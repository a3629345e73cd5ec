// The built program in a real terminal: tmux, one server of its own per
// test. tmux does what the pseudo-terminal harness cannot: it reflows its
// rows when the window is resized, brackets a paste when the program asked
// for it, and gives a shell in it job control. The test reads the screen as
// tmux shows it (capture-pane) and waits only on what it can observe.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cartella_temporanea.h"
#include "colonne.h"
#include "schermi.h"
#include "terminale.h"

namespace terminale {

// An installed program found by name in PATH or the usual folders; empty
// when there is none.
std::string trova_programma(std::string_view nome);

// tmux, or empty when it is not installed.
const std::string& programma_tmux();

// `programma` and its arguments run through env with only the environment
// of `avvio` (PATH, HOME and its own variables), TERM being xterm-256color
// unless `avvio` says otherwise.
std::vector<std::string> comando_con_ambiente(
    const Avvio& avvio, const std::vector<std::string>& programma);

struct Cursore {
  int colonna = 0;
  int riga = 0;
};

// A line as the user typed it into the line editor: its characters and the
// cursor among them.
struct LineaDigitata {
  std::vector<std::string> caratteri;  // UTF-8, one each
  std::size_t cursore = 0;

  // A key by tmux's name (Left, Right, Home, End, BSpace), or else text
  // typed, as tmux's send-keys tells them apart.
  void fai(std::string_view tasto);
  // The text, or its characters before `fino_a`.
  std::string testo(std::size_t fino_a = std::string::npos) const;
};

class Tmux {
 public:
  // Starts `comando` (a program and its arguments, no shell between) in
  // `cartella`, in a window `colonne` x `righe`, on a server of its own.
  Tmux(const std::vector<std::string>& comando, const std::string& cartella,
       int colonne, int righe = 30);
  ~Tmux();  // the server killed, and the pane's process waited for
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // A tmux command on this server; its standard output. Throws on failure.
  std::string comanda(std::vector<std::string> argomenti);

  // The rows on the screen, each without the blanks at its end.
  std::vector<std::string> righe();
  // The rows as written: those the terminal wrapped joined into one, the
  // rows scrolled away included, the empty rows after the last with text
  // left out; each without the blanks at its end.
  std::vector<std::string> righe_scritte();
  // A tmux format on the pane (display-message -p), such as #{cursor_x}.
  std::string formato(std::string_view formato);
  Cursore cursore();
  int colonne();
  // The command in the pane's foreground (tmux's pane_current_command).
  std::string in_primo_piano();
  // The pane's terminal modes, read from its pseudo-terminal.
  termios modi();
  // The exit status, once the pane's command has ended (-1 when a signal
  // ended it).
  std::optional<int> stato_uscita();

  // Text typed as it is, and a key by tmux's name (Enter, Left, C-z...).
  void scrivi(std::string_view testo);
  void premi(std::string_view nome);
  // A paste, bracketed when the program asked for it; line feeds go as
  // carriage returns, as tmux sends them, unless `a_capo_lf`.
  void incolla(std::string_view testo, bool a_capo_lf = false);
  void ridimensiona(int colonne);

  using Verifica = std::function<::testing::AssertionResult()>;
  // Looks every 20 ms until `verifica` succeeds, up to the limit; a
  // failure names `cosa`, says why the last look failed and shows the
  // screen as last seen.
  ::testing::AssertionResult attendi_che(std::string_view cosa,
                                         const Verifica& verifica);
  ::testing::AssertionResult attendi_che(std::string_view cosa,
                                         const std::function<bool()>& vero);
  // Until what was written ends with these rows (see finisce_con).
  ::testing::AssertionResult attendi_fine(
      const std::vector<std::string>& attese);
  // Until `nome` is in the foreground, reading single keys.
  ::testing::AssertionResult attendi_lettura(std::string_view nome);
  // Types a key once `nome` reads one.
  ::testing::AssertionResult tasto(std::string_view nome,
                                   std::string_view testo);

  // The screen and the cursor, for failure messages.
  std::string descrizione();

 private:
  CartellaTemporanea cartella_;  // the server's socket and the pastes
  std::string socket_;
  int pid_riquadro_ = -1;
  // Generous: the sanitizers' builds on a busy machine are slow.
  std::chrono::milliseconds limite_{15000};
};

// Whether `righe` end with `attese`, the empty rows after the last with
// text left out of both (a question's row may end where the cursor is).
bool finisce_con(std::vector<std::string> righe,
                 std::vector<std::string> attese);

// Whether the screen ends with `sopra` and, on the row below them, the
// prompt's tab and the part of `linea` about its cursor: a row as wide as
// it fits, all on the cursor's row, a `<` before the part when text before
// it is hidden and a `>` at its end when text after it is, the cursor on
// its character.
::testing::AssertionResult riga_sotto(Tmux& tmux,
                                      const std::vector<std::string>& sopra,
                                      const LineaDigitata& linea);

// A test of the program in tmux, in fresh temporary directories (see
// ProvaInCartella); skipped where tmux is not installed.
class ProvaTmux : public ProvaInCartella {
 protected:
  void SetUp() override {
    if (programma_tmux().empty())
      GTEST_SKIP() << "tmux non installato: apt-get install tmux";
  }
  // The name tmux gives the program in the pane's foreground.
  static std::string nome_programma() {
    return std::filesystem::path(programma_ricerca()).filename().string();
  }
  // The program alone in the pane, up to the menu.
  ::testing::AssertionResult avvia(int colonne, int righe = 30) {
    larghezza_ = colonne;
    tmux =
        std::make_unique<Tmux>(comando_con_ambiente(avvio, {avvio.programma}),
                               cartella.percorso(), colonne, righe);
    return al_menu();
  }
  // bash with job control in the pane, the program started from it. Its
  // readline leaves bracketed paste alone, so that what the program left
  // on shows.
  ::testing::AssertionResult avvia_da_bash() {
    attrezzi.scrivi("inputrc", "set enable-bracketed-paste off\n");
    Avvio shell = avvio;
    shell.ambiente.emplace_back("PS1", "$ ");
    shell.ambiente.emplace_back("INPUTRC", attrezzi.percorso("inputrc"));
    tmux = std::make_unique<Tmux>(
        comando_con_ambiente(
            shell, {trova_programma("bash"), "--norc", "--noprofile", "-i"}),
        cartella.percorso(), larghezza_);
    if (auto esito = tmux->attendi_lettura("bash"); !esito) return esito;
    tmux->scrivi(avvio.programma);
    tmux->premi("Enter");
    return al_menu();
  }
  ::testing::AssertionResult al_menu() {
    if (auto esito = tmux->attendi_fine(schermata(schermi::kMenu)); !esito)
      return esito;
    return tmux->attendi_lettura(nome_programma());
  }
  // The rows a screen cleared for `testo` shows, at the first width.
  std::vector<std::string> schermata(const std::string& testo) const {
    return righe_di(testo, larghezza_);
  }
  // Keys by tmux's names, each when the program reads one.
  ::testing::AssertionResult tasti(const std::vector<std::string>& nomi) {
    for (const std::string& tasto : nomi)
      if (auto esito = tmux->tasto(nome_programma(), tasto); !esito)
        return esito;
    return ::testing::AssertionSuccess();
  }

  int larghezza_ = 80;  // the window's when the program started
  std::unique_ptr<Tmux> tmux;
};

// A ProvaTmux run once for each case of a table.
template <typename Caso>
class ProvaTmuxACasi : public ProvaTmux,
                       public ::testing::WithParamInterface<Caso> {};

}  // namespace terminale
