// The terminal's modes and the signals that must give them back: set in one
// place (imposta_modo), put back on every way out (the end, a fatal
// signal, Ctrl-Z), taken up again on continue. Bracketed paste goes on and
// off with the program's own modes.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "console.h"
#include "console_posix.h"
#include "file.h"
#include "riga_di_stato.h"
#include "schermo.h"

Terminale tty;

namespace {

constexpr int kOriginale = static_cast<int>(ModoTerminale::originale);
constexpr int kQuieto = static_cast<int>(ModoTerminale::quieto);
constexpr int kGrezzo = static_cast<int>(ModoTerminale::grezzo);

// Standard output's buffer at a terminal: more than any screen writes.
constexpr std::size_t kBufferUscita = std::size_t{64} * 1024;

constexpr char kIncollaAcceso[] = "\x1b[?2004h";
constexpr char kIncollaSpento[] = "\x1b[?2004l";

// The signals whose handlers write to the terminal or stop the program.
constexpr int kSegnaliFatali[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Bracketed paste on with the program's modes, off with the user's; only
// where the terminal takes control sequences. Safe in a signal handler.
void segui_incolla(int modo) {
  if (!tty.accetta_sequenze) return;
  const bool acceso = modo != kOriginale;
  if (acceso == static_cast<bool>(tty.incolla_acceso)) return;
  tty.incolla_acceso = acceso ? 1 : 0;
  if (acceso)
    scrivi_al_terminale(kIncollaAcceso, sizeof kIncollaAcceso - 1);
  else
    scrivi_al_terminale(kIncollaSpento, sizeof kIncollaSpento - 1);
}

// The one place the terminal's modes are set; safe in a signal handler.
bool imposta_modo(int modo) {
  struct termios modi = tty.modi_originali;
  // Where control sequences are not taken (TERM dumb or unset) the quiet
  // mode keeps the echo: text typed ahead shows as it is typed, since it
  // could not be shown later when it is read.
  if (modo == kGrezzo || (modo == kQuieto && tty.accetta_sequenze))
    modi.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  // And a Ctrl-D typed ahead waits as the key it is: the line mode would
  // make it an end of line, which the next read, of keys, gets as a NUL.
  if (modo == kQuieto && tty.accetta_sequenze)
    modi.c_cc[VEOF] = _POSIX_VDISABLE;
  if (modo == kGrezzo) {
    // Keys as typed: CR stays CR (a pasted CR LF is one line end, not two),
    // and the signal keys come as keys too, so that a Ctrl-C inside a
    // paste is text; tasto_di_segnale() makes a typed one a signal.
    modi.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG);
    modi.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    modi.c_cc[VMIN] = 1;
    modi.c_cc[VTIME] = 0;
  }
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modi) != 0) return false;
  segui_incolla(modo);
  return true;
}

// Bracketed paste goes on and off with the modes, after what the program
// wrote before (the handlers write it alone); but not on the way out after
// standard output failed, which must not be flushed again.
void passa_a(int modo, bool svuota_prima = true) {
  if (!tty.ingresso_terminale || modo == tty.modo) return;
  if (svuota_prima) svuota_uscita();
  if (imposta_modo(modo)) tty.modo = modo;
}

void ripristina_terminale() {
  // A terminal that refuses has gone away, and its modes with it.
  if (tty.ingresso_terminale) (void)imposta_modo(kOriginale);
}

// The row the cursor stands on ended, where it has text: what the shell
// writes next (its prompt, "Quit") stands on a row of its own. Safe in a
// signal handler.
void chiudi_riga_schermo() {
  if (!tty.uscita_terminale || !tty.riga_schermo_aperta) return;
  tty.riga_schermo_aperta = 0;
  // The program never changes how the terminal takes its output: where it
  // makes a line feed a new row's start, a line feed; else CR LF.
  const tcflag_t a_capo = OPOST | ONLCR;
  if (tty.ingresso_terminale && (tty.modi_originali.c_oflag & a_capo) == a_capo)
    scrivi_al_terminale("\n", 1);
  else
    scrivi_al_terminale("\r\n", 2);
}

void sveglia_lettura() {
  const char byte = 0;
  // The pipe full means a wake-up is already waiting: nothing is lost.
  [[maybe_unused]] ssize_t scritto = write(tty.sveglia[1], &byte, 1);
}

// A signal that ends the program: take the status line away, put the
// terminal back, drop a half written report, then die of the same signal
// so the shell sees 128 + n.
void al_segnale_fatale(int segnale) {
  int errno_salvato = errno;
  rimuovi_temporaneo_dopo_segnale();
  togli_riga_di_stato_dal_gestore();
  chiudi_riga_schermo();
  ripristina_terminale();
  // Neither call fails for a signal the handler was installed for.
  (void)signal(segnale, SIG_DFL);
  (void)raise(segnale);  // blocked until this handler returns
  errno = errno_salvato;
}

// The signals the program handles, all blocked while any of their handlers
// runs: one handler never runs inside another. A continue that came in the
// middle of Ctrl-Z's handler would otherwise take the modes up and put its
// handler back before Ctrl-Z's handler had left it at SIG_DFL, so that the
// next Ctrl-Z stopped the program in its own modes.
void segnali_gestiti(sigset_t& segnali) {
  sigemptyset(&segnali);
  for (int segnale : kSegnaliFatali) sigaddset(&segnali, segnale);
  for (int segnale : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&segnali, segnale);
}

bool installa(int segnale, void (*gestore)(int)) {
  struct sigaction azione;
  std::memset(&azione, 0, sizeof azione);
  azione.sa_handler = gestore;
  segnali_gestiti(azione.sa_mask);
  azione.sa_flags = SA_RESTART;
  return sigaction(segnale, &azione, nullptr) == 0;
}

// Ctrl-Z: take the status line away (the shell writes its lines where it
// was, and after fg it is drawn anew where the cursor then is), give the
// shell its terminal modes back and stop, here, inside the handler; then,
// continued or never stopped (the kernel drops the stop of a process group
// no shell could continue), take the program's modes up again. The
// continue handler, which runs after this one, wakes a waiting read.
void al_sospendi(int /*segnale*/) {
  int errno_salvato = errno;
  togli_riga_di_stato_dal_gestore();
  ripristina_terminale();
  // None of these fails for a valid signal and mask: they were all made
  // once already, at the start.
  (void)signal(SIGTSTP, SIG_DFL);
  sigset_t sospensione;
  sigset_t prima;
  sigemptyset(&sospensione);
  sigaddset(&sospensione, SIGTSTP);
  (void)pthread_sigmask(SIG_UNBLOCK, &sospensione, &prima);
  (void)raise(SIGTSTP);
  (void)pthread_sigmask(SIG_SETMASK, &prima, nullptr);
  (void)installa(SIGTSTP, al_sospendi);
  if (tty.modo != kOriginale) (void)imposta_modo(tty.modo);
  errno = errno_salvato;
}

// Continued: the program's modes (again: a SIGCONT may come with no stop
// before it) and a read that waits woken, so that it draws its row again.
void al_riprendi(int /*segnale*/) {
  int errno_salvato = errno;
  // Refused: the terminal went away, which the next read tells.
  if (tty.modo != kOriginale) (void)imposta_modo(tty.modo);
  tty.ripreso = 1;
  riga_di_stato_da_rifare();
  sveglia_lettura();
  errno = errno_salvato;
}

void al_ridimensionamento(int /*segnale*/) {
  int errno_salvato = errno;
  tty.ridimensionato = 1;
  riga_di_stato_da_rifare();
  sveglia_lettura();
  errno = errno_salvato;
}

// Whether TERM names a terminal that takes control sequences. Read once,
// at the start, before any other thread.
bool term_con_sequenze() {
  const char* termine = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe)
  return termine != nullptr && *termine != '\0' &&
         std::strcmp(termine, "dumb") != 0;
}

// What a terminal does with its rows on a resize, as far as it tells by
// what it names itself, until a resize shows it: xterm (which names itself
// in XTERM_VERSION, unless another terminal runs inside it), urxvt and the
// Linux console cut them; tmux, screen and most others wrap them again.
// Read once, at the start, before any other thread.
Ridisposizione ridisposizione_supposta() {
  // NOLINTBEGIN(concurrency-mt-unsafe)
  const char* termine = std::getenv("TERM");
  const std::string_view nome = termine != nullptr ? termine : "";
  if (std::getenv("TMUX") != nullptr || nome.starts_with("screen") ||
      nome.starts_with("tmux"))
    return Ridisposizione::ridispone;
  if (nome.starts_with("rxvt") || nome == "linux" ||
      (nome.starts_with("xterm") && std::getenv("XTERM_VERSION") != nullptr &&
       std::getenv("VTE_VERSION") == nullptr))
    return Ridisposizione::taglia;
  // NOLINTEND(concurrency-mt-unsafe)
  return Ridisposizione::ridispone;
}

// The pipe the resize and continue handlers wake a waiting read through;
// both ends close on exec and never block.
bool apri_sveglia() {
  if (pipe(tty.sveglia) != 0) return false;
  for (int fd : tty.sveglia) {
    const int stato = fcntl(fd, F_GETFL);
    if (stato < 0 || fcntl(fd, F_SETFL, stato | O_NONBLOCK) != 0 ||
        fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
      return false;
  }
  return true;
}

}  // namespace

void scrivi_al_terminale(const char* dati, std::size_t n) {
  while (n > 0) {
    ssize_t scritti = write(STDOUT_FILENO, dati, n);
    if (scritti < 0 && errno == EINTR) continue;
    if (scritti <= 0) return;  // nothing more can be shown
    dati += scritti;
    n -= static_cast<std::size_t>(scritti);
  }
}

void svuota_sveglia() {
  char scarto[64];
  while (read(tty.sveglia[0], scarto, sizeof scarto) > 0) {
  }
}

void dimentica_ridimensionamento() { tty.ridimensionato = 0; }

void ridisposizione_vista(Ridisposizione ridisposizione) {
  if (ridisposizione != Ridisposizione::sconosciuta)
    tty.ridisposizione = ridisposizione;
}

void posizione_senza_risposta() { tty.posizione_senza_risposta = true; }

ModoPerLettura::ModoPerLettura(ModoTerminale modo)
    : precedente_(static_cast<ModoTerminale>(static_cast<int>(tty.modo))) {
  passa_a(static_cast<int>(modo));
}

ModoPerLettura::~ModoPerLettura() { passa_a(static_cast<int>(precedente_)); }

ModoPerTasto::ModoPerTasto() : precedente_(tty.modo) { passa_a(kGrezzo); }

ModoPerTasto::~ModoPerTasto() { passa_a(precedente_); }

const sigset_t& segnali_del_terminale() {
  static const sigset_t segnali = [] {
    sigset_t tutti;
    segnali_gestiti(tutti);
    return tutti;
  }();
  return segnali;
}

void avvia_console() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &tty.modi_originali) == 0)
    tty.ingresso_terminale = 1;
  tty.uscita_terminale = isatty(STDOUT_FILENO) == 1;
  // At a terminal the output is held until a read or a drawing hands it
  // over whole, each time in one write: never a row at a time.
  if (tty.uscita_terminale &&
      std::setvbuf(stdout, nullptr, _IOFBF, kBufferUscita) != 0)
    std::perror("ricerca: setvbuf");
  tty.accetta_sequenze = tty.uscita_terminale && term_con_sequenze();
  tty.ridisposizione = ridisposizione_supposta();
  (void)ridimensionata();
  for (int segnale : kSegnaliFatali) {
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
  if (tty.ingresso_terminale &&
      (!apri_sveglia() || !installa(SIGTSTP, al_sospendi) ||
       !installa(SIGCONT, al_riprendi) ||
       !installa(SIGWINCH, al_ridimensionamento) ||
       std::atexit(ripristina_console) != 0))
    tty.ingresso_terminale = 0;
  passa_a(kQuieto);
}

void chiudi_console() { chiudi_riga_schermo(); }

// At the end the user's modes come back for good: a SIGCONT then must not
// take the program's own up again.
void ripristina_console() { passa_a(kOriginale, false); }

bool tasti_in_sequenze() { return tty.ingresso_terminale != 0; }

bool tasto_di_segnale(char byte) {
  const struct termios& modi = tty.modi_originali;
  // Keys are read in the raw mode, without ISIG: a signal key typed while
  // the program works (the quiet mode, with ISIG) never reaches a read.
  if (!tty.ingresso_terminale || (modi.c_lflag & ISIG) == 0) return false;
  const auto tasto = static_cast<cc_t>(byte);
  for (auto [indice, segnale] :
       {std::pair{VINTR, SIGINT}, {VQUIT, SIGQUIT}, {VSUSP, SIGTSTP}}) {
    if (modi.c_cc[indice] == _POSIX_VDISABLE || modi.c_cc[indice] != tasto)
      continue;
    (void)raise(segnale);  // as the terminal would have sent it
    return true;
  }
  return false;
}
