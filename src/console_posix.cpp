// Console and shell services on POSIX terminals.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "console.h"
#include "console_interna.h"
#include "file.h"
#include "terminale_posix.h"
#include "testo.h"

extern char** environ;

namespace {

// The modes as numbers, for the signal handlers.
constexpr int originale = static_cast<int>(ModoTerminale::originale);
constexpr int quieto = static_cast<int>(ModoTerminale::quieto);
constexpr int grezzo = static_cast<int>(ModoTerminale::grezzo);

// Terminal state; signal handlers read these.
struct termios modi_originali;
volatile sig_atomic_t terminale_in = 0;
volatile sig_atomic_t modo_attuale = originale;
// Standard output is a terminal that takes control sequences (TERM is
// set, and not "dumb").
bool terminale_capace = false;

// The one place the terminal's modes are set; safe in a signal handler.
bool imposta_modo(int modo) {
  struct termios modi = modi_originali;
  if (modo != originale)
    modi.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (modo == grezzo) {
    // Signal keys keep working, so Ctrl-C still interrupts.
    modi.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    modi.c_cc[VMIN] = 1;
    modi.c_cc[VTIME] = 0;
  }
  return tcsetattr(STDIN_FILENO, TCSANOW, &modi) == 0;
}

void passa_a(int modo) {
  if (terminale_in && modo != modo_attuale && imposta_modo(modo))
    modo_attuale = modo;
}

void ripristina_terminale() {
  if (terminale_in) imposta_modo(originale);
}

// At the end the user's modes come back for good: a SIGCONT then must not
// take the program's own up again.
void ripristina_alla_fine() { passa_a(originale); }

// The status line, as drawn: whether it is there, and the bytes that take
// it away, made ready at each drawing so that Ctrl-Z can write them.
volatile sig_atomic_t riga_di_stato_mostrata = 0;
char cancella_riga[32];
std::size_t cancella_riga_lunghezza = 0;

void scrivi_tutto(const char* dati, std::size_t n) {
  while (n > 0) {
    ssize_t scritti = write(STDOUT_FILENO, dati, n);
    if (scritti < 0 && errno == EINTR) continue;
    if (scritti <= 0) return;  // nothing more can be shown
    dati += scritti;
    n -= static_cast<std::size_t>(scritti);
  }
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

// Ctrl-Z: take the status line away (the shell writes its lines where it
// was, and after fg it is drawn anew where the cursor then is) and give
// the shell its terminal modes back before stopping...
void al_sospendi(int) {
  int errno_salvato = errno;
  if (riga_di_stato_mostrata) {
    riga_di_stato_mostrata = 0;
    scrivi_tutto(cancella_riga, cancella_riga_lunghezza);
  }
  ripristina_terminale();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  errno = errno_salvato;
}

bool installa(int segnale, void (*gestore)(int)) {
  struct sigaction azione;
  std::memset(&azione, 0, sizeof azione);
  azione.sa_handler = gestore;
  sigemptyset(&azione.sa_mask);
  azione.sa_flags = SA_RESTART;
  return sigaction(segnale, &azione, nullptr) == 0;
}

// ...and take the program's mode up again when continued.
void al_riprendi(int) {
  int errno_salvato = errno;
  // Installed before, so it cannot fail now.
  installa(SIGTSTP, al_sospendi);
  if (modo_attuale != originale) imposta_modo(modo_attuale);
  errno = errno_salvato;
}

bool termine_capace() {
  const char* termine = std::getenv("TERM");
  return termine != nullptr && *termine != '\0' &&
         std::strcmp(termine, "dumb") != 0;
}

// Waits up to `millisecondi` for standard input to have something (or its
// end, or an error) to read.
bool ingresso_pronto_entro(int millisecondi) {
  pollfd attesa = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    int pronti = poll(&attesa, 1, millisecondi);
    if (pronti >= 0) return pronti > 0;
    if (errno != EINTR) return true;  // the read tells the error
  }
}

int colonna_scritta = 0;

}  // namespace

ModoPerLettura::ModoPerLettura(ModoTerminale modo)
    : precedente_(static_cast<ModoTerminale>(modo_attuale)) {
  passa_a(static_cast<int>(modo));
}

ModoPerLettura::~ModoPerLettura() { passa_a(static_cast<int>(precedente_)); }

void avvia_console() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modi_originali) == 0)
    terminale_in = 1;
  terminale_capace = isatty(STDOUT_FILENO) && termine_capace();
  for (int segnale : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    struct sigaction attuale;
    // A signal the caller chose to ignore (nohup, background jobs) stays so.
    if (sigaction(segnale, nullptr, &attuale) == 0 &&
        attuale.sa_handler == SIG_IGN)
      continue;
    if (!installa(segnale, al_segnale_fatale))
      std::perror("ricerca: sigaction");
  }
  // Without the handlers that give the terminal back on Ctrl-Z and at the
  // end, the program leaves its modes alone, as a pipe would have it.
  if (terminale_in &&
      (!installa(SIGTSTP, al_sospendi) || !installa(SIGCONT, al_riprendi) ||
       std::atexit(ripristina_alla_fine) != 0))
    terminale_in = 0;
  passa_a(quieto);
}

int colonna_dopo(std::string_view testo, int colonna) {
  for (std::size_t i = 0; i < testo.size(); ++i) {
    const auto c = static_cast<unsigned char>(testo[i]);
    if (c == '\n' || c == '\r') {
      colonna = 0;
    } else if (c == '\t') {
      colonna = (colonna / 8 + 1) * 8;
    } else if (c == 0x1b) {
      // ESC [ parameters and a final byte, or ESC and one byte.
      if (i + 1 < testo.size() && testo[i + 1] == '[') {
        for (i += 2; i < testo.size() && (testo[i] < 0x40 || testo[i] > 0x7e);)
          ++i;
      } else {
        ++i;
      }
    } else if (c >= 0x20 && c != 0x7f && !continua_utf8(c)) {
      ++colonna;  // a character's first byte
    }
  }
  return colonna;
}

int colonna_uscita() { return colonna_scritta; }

std::string sequenza_csi(int numero, char finale) {
  return "\x1b[" + std::to_string(numero) + finale;
}

void scrivi(std::string_view testo) {
  std::fwrite(testo.data(), 1, testo.size(), stdout);
  colonna_scritta = colonna_dopo(testo, colonna_scritta);
}

int colonne_terminale() {
  struct winsize dimensioni;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &dimensioni) != 0 ||
      dimensioni.ws_col == 0)
    return 80;
  return dimensioni.ws_col;
}

bool editor_possibile() { return terminale_in && terminale_capace; }

bool riga_di_stato_possibile(int colonne) {
  return terminale_capace && colonne <= colonne_terminale();
}

namespace {

// The longest start of `testo` that, written from `inizio`, ends before
// column `limite`.
std::string_view fino_a_colonna(std::string_view testo, int inizio,
                                int limite) {
  const auto* p = reinterpret_cast<const unsigned char*>(testo.data());
  std::size_t fine = 0;
  int colonna = inizio;
  while (fine < testo.size()) {
    std::size_t carattere = sequenza_utf8(p + fine, testo.size() - fine);
    if (carattere == 0) carattere = 1;
    colonna = colonna_dopo(testo.substr(fine, carattere), colonna);
    if (colonna > limite) break;
    fine += carattere;
  }
  return testo.substr(0, fine);
}

// Prepares what takes the line away: back to its start and erase to the
// end of the screen. A window made narrower than the line may have wrapped
// it onto more rows (terminals that reflow their lines do): up over those.
void prepara_cancellazione(int inizio, int fine, int colonne) {
  const int righe_in_piu = fine > colonne ? (fine - 1) / colonne : 0;
  std::string cancella = "\r";
  if (righe_in_piu > 0) cancella += sequenza_csi(righe_in_piu, 'A');
  if (inizio > 0) cancella += sequenza_csi(inizio, 'C');
  cancella += "\x1b[J";
  cancella_riga_lunghezza = std::min(cancella.size(), sizeof cancella_riga);
  std::memcpy(cancella_riga, cancella.data(), cancella_riga_lunghezza);
}

int inizio_riga_di_stato = 0;
int fine_riga_di_stato = 0;

void togli_riga_disegnata() {
  riga_di_stato_mostrata = 0;
  prepara_cancellazione(inizio_riga_di_stato, fine_riga_di_stato,
                        colonne_terminale());
  std::fwrite(cancella_riga, 1, cancella_riga_lunghezza, stdout);
}

}  // namespace

// Ctrl-Z waits while the status line is drawn or taken away, so that its
// handler finds the line either on the screen, with the bytes that take it
// away ready, or gone.
class SospensioneRimandata {
 public:
  SospensioneRimandata() {
    sigset_t sospensione;
    sigemptyset(&sospensione);
    sigaddset(&sospensione, SIGTSTP);
    rimandata_ = sigprocmask(SIG_BLOCK, &sospensione, &prima_) == 0;
  }
  ~SospensioneRimandata() {
    if (rimandata_) sigprocmask(SIG_SETMASK, &prima_, nullptr);
  }
  SospensioneRimandata(const SospensioneRimandata&) = delete;
  SospensioneRimandata& operator=(const SospensioneRimandata&) = delete;

 private:
  sigset_t prima_;
  bool rimandata_;
};

// Drawn where the output stands, cut to the window's width read anew each
// time, so that it never reaches the last column and wraps.
void mostra_riga_di_stato(std::string_view testo) {
  SospensioneRimandata rimandata;
  if (riga_di_stato_mostrata)
    togli_riga_disegnata();
  else
    inizio_riga_di_stato = colonna_scritta;
  const int colonne = colonne_terminale();
  std::string_view riga =
      fino_a_colonna(testo, inizio_riga_di_stato, colonne - 1);
  std::fwrite(riga.data(), 1, riga.size(), stdout);
  fine_riga_di_stato = colonna_dopo(riga, inizio_riga_di_stato);
  prepara_cancellazione(inizio_riga_di_stato, fine_riga_di_stato, colonne);
  std::fflush(stdout);
  riga_di_stato_mostrata = 1;
}

void togli_riga_di_stato() {
  SospensioneRimandata rimandata;
  if (!riga_di_stato_mostrata) return;
  togli_riga_disegnata();
  std::fflush(stdout);
}

void pulisci_schermo() {
  if (!terminale_capace) return;
  scrivi("\x1b[H\x1b[2J");
  colonna_scritta = 0;
}

bool tasti_in_sequenze() { return terminale_in; }

Ingresso leggi_ingresso(std::string& dati, bool per_tasto, int attesa_ms) {
  // A key read takes keys one by one, unechoed; a line read without the
  // editor has the terminal's own line mode, echo included.
  ModoPerLettura modo(per_tasto ? ModoTerminale::grezzo
                                : ModoTerminale::originale);
  if (attesa_ms >= 0 && !ingresso_pronto_entro(attesa_ms))
    return Ingresso::niente;
  char blocco[4096];
  ssize_t letti;
  do {
    letti = read(STDIN_FILENO, blocco, sizeof blocco);
  } while (letti < 0 && errno == EINTR);
  if (letti <= 0) return Ingresso::fine;
  dati.assign(blocco, static_cast<std::size_t>(letti));
  return Ingresso::dati;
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
