// Console and shell services on POSIX terminals.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "console.h"
#include "console_interna.h"
#include "file.h"

extern char** environ;

namespace {

// Terminal state: the modes found at start, and whether a key read has the
// terminal in raw mode right now. Signal handlers read these.
struct termios modi_originali;
volatile sig_atomic_t terminale_in = 0;
volatile sig_atomic_t in_modo_grezzo = 0;

void ripristina_terminale() {
  if (terminale_in) tcsetattr(STDIN_FILENO, TCSANOW, &modi_originali);
}

// Raw mode: keys arrive one by one, unechoed. Signal keys keep working, so
// Ctrl-C still interrupts.
bool applica_modo_grezzo() {
  struct termios grezzo = modi_originali;
  grezzo.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  grezzo.c_cc[VMIN] = 1;
  grezzo.c_cc[VTIME] = 0;
  return tcsetattr(STDIN_FILENO, TCSANOW, &grezzo) == 0;
}

void entra_modo_grezzo() {
  in_modo_grezzo = 1;
  if (!applica_modo_grezzo()) in_modo_grezzo = 0;
}

void esci_modo_grezzo() {
  in_modo_grezzo = 0;
  ripristina_terminale();
}

// A signal that ends the program: put the terminal back, drop a half
// written report, then die of the same signal so the shell sees 128 + n.
void al_segnale_fatale(int segnale) {
  int errno_salvato = errno;
  rimuovi_temporaneo_dopo_segnale();
  ripristina_terminale();
  signal(segnale, SIG_DFL);
  raise(segnale);  // blocked until this handler returns
  errno = errno_salvato;
}

// Ctrl-Z: give the shell its terminal modes back before stopping...
void al_sospendi(int) {
  int errno_salvato = errno;
  ripristina_terminale();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  errno = errno_salvato;
}

void installa(int segnale, void (*gestore)(int)) {
  struct sigaction azione;
  std::memset(&azione, 0, sizeof azione);
  azione.sa_handler = gestore;
  sigemptyset(&azione.sa_mask);
  azione.sa_flags = SA_RESTART;
  sigaction(segnale, &azione, nullptr);
}

// ...and take raw mode up again when continued in the middle of a key read.
void al_riprendi(int) {
  int errno_salvato = errno;
  installa(SIGTSTP, al_sospendi);
  if (in_modo_grezzo) applica_modo_grezzo();
  errno = errno_salvato;
}

}  // namespace

void avvia_console() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modi_originali) == 0)
    terminale_in = 1;
  for (int segnale : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    struct sigaction attuale;
    // A signal the caller chose to ignore (nohup, background jobs) stays so.
    if (sigaction(segnale, nullptr, &attuale) == 0 &&
        attuale.sa_handler == SIG_IGN)
      continue;
    installa(segnale, al_segnale_fatale);
  }
  if (terminale_in) {
    installa(SIGTSTP, al_sospendi);
    installa(SIGCONT, al_riprendi);
  }
}

void scrivi(std::string_view testo) {
  std::fwrite(testo.data(), 1, testo.size(), stdout);
}

namespace {
bool riga_di_stato_mostrata = false;
}  // namespace

bool riga_di_stato_possibile(int colonne) {
  if (!isatty(STDOUT_FILENO)) return false;
  struct winsize dimensioni;
  // A terminal that does not tell its width is taken to have 80 columns.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &dimensioni) != 0 ||
      dimensioni.ws_col == 0)
    return colonne <= 80;
  return colonne <= dimensioni.ws_col;
}

// ESC 7 saves the cursor; ESC 8 takes it back there, and ESC [K erases
// from it to the end of its line.
void mostra_riga_di_stato(std::string_view testo) {
  scrivi(riga_di_stato_mostrata ? "\x1b" "8\x1b[K" : "\x1b" "7");
  scrivi(testo);
  std::fflush(stdout);
  riga_di_stato_mostrata = true;
}

void togli_riga_di_stato() {
  if (!riga_di_stato_mostrata) return;
  scrivi("\x1b" "8\x1b[K");
  std::fflush(stdout);
  riga_di_stato_mostrata = false;
}

void pulisci_schermo() {
  if (isatty(STDOUT_FILENO)) scrivi("\x1b[H\x1b[2J");
}

bool leggi_ingresso(std::string& dati, bool per_tasto) {
  char blocco[4096];
  ssize_t letti;
  // A key read puts the terminal in raw mode for just this read.
  bool grezzo = per_tasto && terminale_in;
  if (grezzo) entra_modo_grezzo();
  do {
    letti = read(STDIN_FILENO, blocco, sizeof blocco);
  } while (letti < 0 && errno == EINTR);
  if (grezzo) esci_modo_grezzo();
  if (letti <= 0) return false;
  dati.assign(blocco, static_cast<std::size_t>(letti));
  return true;
}

bool apri_nel_visualizzatore(const std::string& nome_file) {
  std::error_code errore;
  std::string percorso = std::filesystem::absolute(nome_file, errore).string();
  bool aperto = false;
  if (!errore) {
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    // The viewer must not eat keys meant for this program, nor scribble
    // its diagnostics over the screen: a failure gets our own message.
    posix_spawn_file_actions_addopen(&azioni, STDIN_FILENO, "/dev/null",
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&azioni, STDOUT_FILENO, "/dev/null",
                                     O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&azioni, STDOUT_FILENO, STDERR_FILENO);
    char comando[] = "xdg-open";
    char* argomenti[] = {comando, percorso.data(), nullptr};
    pid_t figlio;
    if (posix_spawnp(&figlio, comando, &azioni, nullptr, argomenti, environ) ==
        0) {
      int stato;
      pid_t r;
      do {
        r = waitpid(figlio, &stato, 0);
      } while (r < 0 && errno == EINTR);
      aperto = r == figlio && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    }
    posix_spawn_file_actions_destroy(&azioni);
  }
  return aperto;
}
