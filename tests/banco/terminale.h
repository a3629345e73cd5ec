// End-to-end test harness: runs the built program as a person would, with
// piped standard streams or under a pseudo-terminal, each run in a
// temporary directory of its own. Linux/POSIX only.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cartella_temporanea.h"
#include "descrittore.h"

namespace terminale {

class Figlio;
using Millisecondi = std::chrono::milliseconds;

// Bracketed paste turned on and off, as the program writes it at a
// terminal; Sessione::schermo() leaves them out.
inline constexpr std::string_view kIncollaAcceso = "\x1b[?2004h";
inline constexpr std::string_view kIncollaSpento = "\x1b[?2004l";

// Path of the built program under test: the one built beside the tests,
// or the one RICERCA_PROVATO names (to see a new test fail on older code).
const std::string& programma_ricerca();

// Bytes shown with their control characters escaped, for failure messages.
std::string visibile(std::string_view byte);

// How a program ended.
struct Stato {
  bool scaduto = false;  // killed by the harness after the time limit
  int codice = -1;       // exit code, when it exited
  int segnale = 0;       // the signal that killed it, when one did

  static Stato uscito(int codice) { return {false, codice, 0}; }
  static Stato ucciso(int segnale) { return {false, -1, segnale}; }
  // The status a shell would report: the exit code or 128 + the signal.
  int per_la_shell() const { return segnale ? 128 + segnale : codice; }
  bool operator==(const Stato&) const = default;
};
void PrintTo(const Stato& stato, std::ostream* os);

// Everything about one run of a program.
struct Avvio {
  std::string programma = programma_ricerca();
  std::string cartella;  // working directory
  // Added to a small fixed environment (PATH, HOME, TERM), replacing a
  // variable of the same name.
  std::vector<std::pair<std::string, std::string>> ambiente;
  // Left out of that environment (TERM, for a terminal of unknown type).
  std::vector<std::string> tolte;
  // When the tests run as root, the program runs as "nobody", so that file
  // permissions apply to it; the working directory is handed to nobody, and
  // so are `altre_cartelle` (stub commands and their logs). Nobody runs a
  // copy of the program, since the build may lie where only root can go.
  bool senza_privilegi = false;
  std::vector<std::string> altre_cartelle;
  Millisecondi limite{10000};  // for the whole run (piped) or one wait (pty)
  int colonne = 80;            // the pseudo-terminal's width at the start
  // The largest file the program may write (RLIMIT_FSIZE): a write past it
  // fails with EFBIG, as one on a full disk fails, with no root needed.
  // SIGXFSZ is ignored then, so that the write fails instead of killing.
  std::optional<std::uint64_t> massimo_file;
  // For a piped run: standard output opened on this path (a file, or
  // /dev/full) in place of the pipe; EsitoPipe::uscita is empty then.
  std::string uscita_su;
};

// A piped run: `ingresso` is written to standard input, which is then
// closed; the run is killed if it outlasts the limit.
struct EsitoPipe {
  std::string uscita;  // standard output, byte for byte
  std::string errori;  // standard error
  Stato stato;
  Millisecondi durata{0};
};
EsitoPipe esegui(const Avvio& avvio, std::string_view ingresso);

// The terminal modes a test compares before and after a run.
::testing::AssertionResult modi_uguali(const termios& attesi,
                                       const termios& trovati);
// A user's own settings, unlike the kernel's defaults, so that a program
// that "restores" fixed modes instead of the ones it found is caught: for
// Sessione's `prepara`.
void modi_di_un_utente(termios& modi);
// The modes of the program at work: the user's without echo and without
// an end-of-file key, so that keys typed ahead wait unseen, Ctrl-D as a
// key, for the next question.
termios modi_quieti(termios modi);

struct Passo;

// What the shell of ProvaInCartella::avvia_con_controllo_dei_job writes
// once the program stopped, and before it brings it back.
inline constexpr std::string_view kShellFermato = "[fermato]\n";
inline constexpr std::string_view kShellFg = "$ fg\n";

// The program under a pseudo-terminal. The test plays the user: it waits
// for text on the screen and types keys and lines. The harness keeps the
// terminal's slave side open too, so its modes can be read before the
// program starts and after it ends, and no output is lost when it ends.
class Sessione {
 public:
  // `prepara` may change the terminal's modes before the program starts,
  // as a user's own settings would.
  explicit Sessione(const Avvio& avvio, void (*prepara)(termios&) = nullptr);
  ~Sessione();  // kills the program if it still runs
  Sessione(const Sessione&) = delete;
  Sessione& operator=(const Sessione&) = delete;

  // Sends bytes as typed, with no wait.
  void invia(std::string_view byte);
  // Waits until the program reads a single key (the terminal is in
  // non-canonical mode), then sends it, so that the keys a test types come
  // in the order of the program's reads.
  ::testing::AssertionResult invia_tasto(std::string_view tasto);
  // Waits until `condizione` holds (a file appears...), looking again
  // every millisecond while the program runs; `cosa` names it on failure.
  ::testing::AssertionResult attendi_che(
      std::string_view cosa, const std::function<bool()>& condizione);
  // Waits until the program reads the keyboard: single keys (the terminal
  // in non-canonical mode), or with `riga` a line, read either by its own
  // line editor (non-canonical as well) or in the terminal's line mode
  // with echo. Between reads the program has neither: a line mode without
  // echo, so that nothing typed ahead shows.
  ::testing::AssertionResult attendi_lettura(bool riga);
  // Types a line and Enter, once the program reads one.
  ::testing::AssertionResult invia_riga(std::string_view riga);
  // Waits until the program in the foreground reads keys, has read all
  // that was typed and waits for more, then takes in all it wrote: the
  // screen is then whole. (A lone ESC, whose key waits for more bytes
  // first, cannot be told apart from that.)
  ::testing::AssertionResult attendi_quiete();
  // Waits until the terminal holds input the program has not read (in
  // its line mode: a whole line). Every byte typed before it has then
  // been taken in by the terminal, and echoed or not in that moment's
  // modes.
  ::testing::AssertionResult attendi_ingresso_in_coda();
  // Whether the terminal holds such input now.
  bool ingresso_in_coda() const;
  // Waits until the program is stopped (SIGSTOP), then takes in all it
  // wrote.
  ::testing::AssertionResult attendi_fermato();

  // Waits until `testo` shows up after the last text waited for, line ends
  // read as "\n"; on success the next wait starts after it.
  ::testing::AssertionResult attendi(std::string_view testo);
  // Waits for `testo` to come right after the last text waited for, with
  // nothing in between; the next wait starts after it.
  ::testing::AssertionResult attendi_seguito(std::string_view testo);
  // Takes in what the terminal has sent so far, waiting for nothing more.
  void ricevi_tutto();
  // Plays the steps in order, up to the first that fails; the failure
  // names its step (from 1).
  ::testing::AssertionResult recita(const std::vector<Passo>& copione);

  // All received so far, with the terminal's "\r\n" read as "\n".
  std::string schermo() const;
  // All received so far, as the terminal sent it.
  const std::string& ricevuto() const { return ricevuto_; }

  void segnala(int segnale);
  // The window made `colonne` wide (24 rows): the program gets SIGWINCH.
  void ridimensiona(int colonne);
  // Writes to the terminal as another program would (a shell while the
  // program is stopped).
  void scrivi_da_altri(std::string_view testo);
  // Sets the terminal's modes as another program would (a shell putting
  // back its own while the program is stopped).
  void imposta_modi_da_altri(const termios& modi);
  // Closes the terminal, as when its window is closed: the program gets a
  // hangup. Only attendi_uscita() may follow.
  void riaggancia();
  // Waits for the program to end; kills it after the limit.
  Stato attendi_uscita();

  const termios& modi_prima() const { return modi_prima_; }
  // The modes now (after the program ended, the ones it left).
  termios modi_attuali() const;
  pid_t pid() const { return pid_; }

 private:
  // Waits for what the terminal sends, up to `attesa` (less if the program
  // ends); true when something came.
  bool ricevi(Millisecondi attesa);
  // What a wait found on the screen after the last text waited for.
  struct Verdetto {
    std::optional<std::size_t> avanza;  // found: move the cursor this far
    bool fallito = false;               // something else is there
  };
  // Receives until `esamina` finds `testo` or something else, or time is up.
  ::testing::AssertionResult attendi_finche(
      std::string_view testo,
      const std::function<Verdetto(std::string_view)>& esamina);
  std::string fallimento(std::string_view cosa) const;

  Avvio avvio_;
  Descrittore padrone_;
  Descrittore servo_;
  pid_t pid_ = -1;
  std::unique_ptr<Figlio> figlio_;
  termios modi_prima_{};
  std::string ricevuto_;
  std::size_t cursore_ = 0;  // in schermo()
};

// One step of the user at the terminal, in a script for Sessione::recita:
// one of the session's own calls, with its text.
struct Passo {
  ::testing::AssertionResult (Sessione::*azione)(std::string_view);
  std::string testo;
};
// A key typed when the program reads one.
inline Passo tasto(std::string testo) {
  return {&Sessione::invia_tasto, std::move(testo)};
}
// A line typed when the program reads one.
inline Passo riga(std::string testo) {
  return {&Sessione::invia_riga, std::move(testo)};
}
// Text that shows up after the last text waited for.
inline Passo poi(std::string testo) {
  return {&Sessione::attendi, std::move(testo)};
}
// Text that comes right after the last text waited for, nothing between.
inline Passo subito(std::string testo) {
  return {&Sessione::attendi_seguito, std::move(testo)};
}

// How a test leaves the program once it has seen what it came for: "n" to
// each of the `no` questions still open (2 after a search: the report not
// viewed, no other search), "e" at the menu, and the program exits with
// status 0.
::testing::AssertionResult esci_dal_menu(Sessione& sessione, int no = 0);

// Writes an executable script `cartella_bin/nome` that appends each of its
// arguments, one per line, to `registro` and exits with `stato`.
void crea_comando_finto(const std::string& cartella_bin, std::string_view nome,
                        const std::string& registro, int stato);

// A test in fresh temporary directories: `cartella` is the program's working
// directory, `attrezzi` holds stub commands and their logs out of its way.
// PATH holds only the stubs' directory, so no real viewer is ever started.
class ProvaInCartella : public ::testing::Test {
 protected:
  ProvaInCartella();

  // Puts a stub xdg-open that exits with `stato` in PATH; returns the path
  // of the log of its arguments.
  std::string apri_finto(int stato);

  // Gives the working directory's entry `nome` (or the directory itself,
  // ".") the permission bits `bit`, and has the program run as nobody when
  // the tests run as root, who may read and write anything; the entry is
  // then handed to nobody, whose choice its bits are.
  void con_permessi(const char* nome, unsigned bit);

  // Runs the program through a shell script of the test's own, written
  // among the stubs, which finds the program as "$RICERCA".
  void avvia_con_script(const std::string& testo);
  // Runs the program from a shell with job control, as at a prompt: Ctrl-Z
  // stops it for real, its process group being the terminal's foreground
  // one. Once it stops, the shell writes kShellFermato, waits for a line
  // if `attendi_invio` (the program stays stopped until then), writes
  // kShellFg and brings it back with fg.
  void avvia_con_controllo_dei_job(bool attendi_invio);

  EsitoPipe esegui(std::string_view ingresso) const {
    return terminale::esegui(avvio, ingresso);
  }

  CartellaTemporanea cartella;
  CartellaTemporanea attrezzi;
  Avvio avvio;
};

// A ProvaInCartella run once for each case of a table.
template <typename Caso>
class ProvaACasi : public ProvaInCartella,
                   public ::testing::WithParamInterface<Caso> {};

}  // namespace terminale
