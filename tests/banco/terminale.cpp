// The end-to-end harness: pseudo-terminal sessions and terminal modes
// (piped runs are in esegui.cpp, the stub commands in comandi_finti.cpp).
#include "terminale.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "guasto_sistema.h"
#include "processo.h"

namespace terminale {

// --- Terminal modes ---

::testing::AssertionResult modi_uguali(const termios& attesi,
                                       const termios& trovati) {
  std::ostringstream differenze;
  // Gathers each difference instead of stopping at the first, so one failure shows everything that
  // changed. Decimal output is put back after each field.
  auto confronta = [&](const char* nome, unsigned long a, unsigned long t) {
    if (a != t)
      differenze << "\n  " << nome << ": before 0x" << std::hex << a
                 << ", after 0x" << t << std::dec;
  };
  confronta("c_iflag", attesi.c_iflag, trovati.c_iflag);
  confronta("c_oflag", attesi.c_oflag, trovati.c_oflag);
  confronta("c_cflag", attesi.c_cflag, trovati.c_cflag);
  confronta("c_lflag", attesi.c_lflag, trovati.c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    std::string nome = "c_cc[" + std::to_string(i) + "]";
    confronta(nome.c_str(), attesi.c_cc[i], trovati.c_cc[i]);
  }
  if (differenze.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the terminal modes differ:" << differenze.str();
}

void modi_di_un_utente(termios& modi) {
  modi.c_cc[VERASE] = 0x08;
  modi.c_cc[VKILL] = 0x0b;
  modi.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
  modi.c_iflag &= ~static_cast<tcflag_t>(IXON);
}

termios modi_quieti(termios modi) {
  // ECHONL goes too, because in line mode it echoes the newline even with ECHO off. The structure
  // is passed by value, so the caller's copy keeps its modes.
  modi.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  modi.c_cc[VEOF] = _POSIX_VDISABLE;
  return modi;
}

// --- Pseudo-terminal sessions ---

Sessione::Sessione(const Avvio& avvio, void (*prepara)(termios&))
    : avvio_(avvio) {
  // Built before the fork, so that the child has only login_tty and diventa_programma left to
  // call.
  Preparato preparato(avvio);
  winsize dimensioni{};
  dimensioni.ws_row = 24;
  dimensioni.ws_col = static_cast<unsigned short>(avvio.colonne);
  int padrone, servo;
  if (openpty(&padrone, &servo, nullptr, nullptr, &dimensioni) != 0)
    guasto("openpty");
  padrone_ = Descrittore(padrone);
  servo_ = Descrittore(servo);
  // Without this flag the started program, or one started by another session, would inherit the
  // master side, and closing it in riaggancia() would no longer hang the terminal up. The program
  // still gets its standard streams: login_tty makes them with dup2, whose copies do not carry the
  // flag.
  if (fcntl(padrone, F_SETFD, FD_CLOEXEC) != 0 ||
      fcntl(servo, F_SETFD, FD_CLOEXEC) != 0)
    guasto("fcntl FD_CLOEXEC");
  // Only the master side stops blocking: invia() counts on EAGAIN when the terminal is full. The
  // slave side is a separate open file, so the program's own reads still wait.
  imposta_non_bloccante(padrone);
  // Must come before modi_prima_ is read and before the fork: the program then starts with these
  // modes, and they are the ones a test compares with at the end.
  if (prepara) {
    termios modi;
    if (tcgetattr(servo, &modi) != 0) guasto("tcgetattr");
    prepara(modi);
    if (tcsetattr(servo, TCSANOW, &modi) != 0) guasto("tcsetattr");
  }
  // On Linux the master side reports the slave side's modes.
  if (tcgetattr(padrone, &modi_prima_) != 0) guasto("tcgetattr");
  // What forkpty does, keeping the slave side open here as well.
  pid_ = fork();
  if (pid_ < 0) guasto("fork");
  if (pid_ == 0) {
    padrone_.chiudi();
    // Makes the child lead a new session with the slave side as its controlling terminal and
    // standard streams. On failure _exit leaves at once, without running the exit handlers or
    // flushing the buffers copied from the test process.
    if (login_tty(servo) != 0) _exit(127);
    preparato.diventa_programma();
  }
  figlio_ = std::make_unique<Figlio>(pid_);
}

// Defined here because the header only declares Figlio, and unique_ptr needs the whole type to
// delete it. The reset comes while both sides of the terminal are still open.
Sessione::~Sessione() {
  figlio_.reset();  // kills the program if it still runs
}

void Sessione::invia(std::string_view byte) {
  while (!byte.empty()) {
    ssize_t scritti = write(padrone_.fd(), byte.data(), byte.size());
    if (scritti < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        ricevi(Millisecondi(1));  // make room: the program's echo fills up
        continue;
      }
      guasto("write to the terminal");
    }
    // A write may take only part of the bytes: if 3 of 5 go through, the next round sends the
    // other 2.
    byte.remove_prefix(static_cast<std::size_t>(scritti));
  }
}

::testing::AssertionResult Sessione::attendi_che(
    std::string_view cosa, const std::function<bool()>& condizione) {
  auto scadenza = Orologio::now() + avvio_.limite;
  for (;;) {
    // Looked at before the program's end and the time limit, so a condition that already holds
    // succeeds even if the program has just ended.
    if (condizione()) return ::testing::AssertionSuccess();
    if (figlio_->terminato() || Orologio::now() >= scadenza)
      return ::testing::AssertionFailure() << fallimento(cosa);
    // Nothing signals such a change: look again shortly.
    ricevi(Millisecondi(1));
  }
}

::testing::AssertionResult Sessione::attendi_lettura(bool riga) {
  return attendi_che(
      riga ? "the program reading a line" : "the program waiting for a key",
      [this, riga] {
        const tcflag_t modi = modi_attuali().c_lflag;
        // Non-canonical mode satisfies both kinds of wait. Line mode counts only when a line is
        // wanted and echo is on; without echo the program is between reads.
        if (!(modi & ICANON)) return true;
        return riga && (modi & ECHO) != 0;
      });
}

::testing::AssertionResult Sessione::invia_tasto(std::string_view tasto) {
  auto pronto = attendi_lettura(false);
  if (pronto) invia(tasto);
  return pronto;
}

::testing::AssertionResult Sessione::invia_riga(std::string_view riga) {
  auto pronto = attendi_lettura(true);
  if (pronto) {
    invia(riga);
    invia("\r");
  }
  return pronto;
}

namespace {

// A process's state letter, as ps shows it ('S' asleep, 'T' stopped...),
// and its process group; '?' when it cannot be read.
struct StatoProcesso {
  // These defaults match no test made on them: '?' is neither 'S' nor 'T', and -1 is no process
  // group.
  char stato = '?';
  pid_t gruppo = -1;
};
StatoProcesso stato_processo(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string riga;
  std::getline(file, riga);
  // The command's name, in parentheses, may hold anything.
  const std::size_t dopo_nome = riga.rfind(") ");
  // Searching from the end gets past a name with parentheses of its own: "7 (x) y) S 1 7" leaves
  // "S 1 7", read as state, parent and group. A process already gone gives an empty line and so
  // the defaults.
  if (dopo_nome == std::string::npos) return {};
  std::istringstream campi(riga.substr(dopo_nome + 2));
  StatoProcesso stato;
  pid_t genitore;
  if (!(campi >> stato.stato >> genitore >> stato.gruppo)) return {};
  return stato;
}

// Whether every process of a process group sleeps (waits for something).
bool gruppo_addormentato(pid_t gruppo) {
  // Stays false if no process of the group is found, so an empty group does not pass for a
  // sleeping one.
  bool trovato = false;
  std::error_code errore;
  namespace fs = std::filesystem;
  for (const auto& voce : fs::directory_iterator("/proc", errore)) {
    const std::string nome = voce.path().filename();
    if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
    const StatoProcesso stato = stato_processo(std::stoi(nome));
    if (stato.gruppo != gruppo) continue;
    if (stato.stato != 'S') return false;
    trovato = true;
  }
  return trovato;
}

}  // namespace

bool Sessione::ingresso_in_coda() const {
  // On Linux poll hands the terminal what is still on its way to it first.
  pollfd attesa = {servo_.fd(), POLLIN, 0};
  // The slave side is polled, not read, so the input stays there for the program. An interrupted
  // poll leaves revents at 0, which reads as "nothing queued".
  if (poll(&attesa, 1, 0) < 0 && errno != EINTR) guasto("poll");
  return (attesa.revents & POLLIN) != 0;
}

::testing::AssertionResult Sessione::attendi_quiete() {
  return attendi_che("the program waiting for keys, all typed read", [this] {
    if ((modi_attuali().c_lflag & ICANON) || ingresso_in_coda()) return false;
    // Asleep (in its read: it takes keys and has none), with nothing more
    // written meanwhile.
    const pid_t primo_piano = tcgetpgrp(padrone_.fd());
    // The order matters: output and input are checked again after the group was seen asleep, since
    // either may have come during the scan of /proc. If output came, ricevi() stores it and the
    // whole check starts over, so success means nothing was left to take in.
    return primo_piano > 0 && gruppo_addormentato(primo_piano) &&
           !ricevi(Millisecondi(0)) && !ingresso_in_coda();
  });
}

::testing::AssertionResult Sessione::attendi_ingresso_in_coda() {
  return attendi_che("input waiting in the terminal",
                     [this] { return ingresso_in_coda(); });
}

::testing::AssertionResult Sessione::attendi_fermato() {
  auto esito = attendi_che("the program stopped", [this] {
    return stato_processo(pid_).stato == 'T';
  });
  if (esito) ricevi_tutto();
  return esito;
}

::testing::AssertionResult Sessione::attendi_finche(
    std::string_view testo,
    const std::function<Verdetto(std::string_view)>& esamina) {
  auto scadenza = Orologio::now() + avvio_.limite;
  for (;;) {
    std::string attuale = schermo();
    // The cursor counts characters of schermo(), not of ricevuto_, which still holds the bytes
    // left out there. The view points into `attuale`, which must outlive it.
    std::string_view dopo = std::string_view(attuale).substr(cursore_);
    Verdetto verdetto = esamina(dopo);
    if (verdetto.fallito)
      return ::testing::AssertionFailure()
             << "expected right after the last text waited for: \""
             << visibile(testo) << "\"\nthe screen there holds: \""
             << visibile(dopo) << "\"";
    if (verdetto.avanza) {
      cursore_ += *verdetto.avanza;
      return ::testing::AssertionSuccess();
    }
    // Asked once per round, so both halves of the test below agree. After the program ends, the
    // wait fails only when no more output comes, so its last words are still examined.
    bool finito = figlio_->terminato();
    if ((finito && !ricevi(Millisecondi(0))) ||
        (!finito && Orologio::now() >= scadenza)) {
      // Appended, not "\"" + ...: gcc 12's -O2 sees a false overlap in
      // that (-Wrestrict).
      std::string citato(1, '"');
      citato += visibile(testo);
      citato += '"';
      return ::testing::AssertionFailure() << fallimento(citato);
    }
    ricevi(Millisecondi(millisecondi_fino_a(scadenza)));
  }
}

::testing::AssertionResult Sessione::attendi(std::string_view testo) {
  return attendi_finche(testo, [testo](std::string_view dopo) {
    std::size_t dove = dopo.find(testo);
    if (dove == std::string_view::npos) return Verdetto{};
    // With "abc> x" after the cursor and "> " awaited, the text is found at 3 and the cursor moves
    // by 5, to the "x".
    return Verdetto{dove + testo.size(), false};
  });
}

::testing::AssertionResult Sessione::attendi_seguito(std::string_view testo) {
  return attendi_finche(testo, [testo](std::string_view dopo) {
    // While "$ fg" is awaited, "$ f" or nothing at all is a beginning of it and the wait goes on;
    // "$ x" fails at once, without using up the time limit.
    if (dopo.starts_with(testo)) return Verdetto{testo.size(), false};
    // Not yet all of it, or something else.
    return Verdetto{std::nullopt, !testo.starts_with(dopo)};
  });
}

::testing::AssertionResult Sessione::recita(const std::vector<Passo>& copione) {
  for (std::size_t i = 0; i < copione.size(); ++i) {
    const Passo& passo = copione[i];
    ::testing::AssertionResult esito = (this->*passo.azione)(passo.testo);
    if (!esito) return esito << "\n(at step " << i + 1 << " of the script)";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult esci_dal_menu(Sessione& sessione, int no) {
  for (int i = 0; i < no; ++i)
    if (auto esito = sessione.invia_tasto("n"); !esito) return esito;
  if (auto esito = sessione.invia_tasto("e"); !esito) return esito;
  const Stato stato = sessione.attendi_uscita();
  // Compares the whole Stato, so a program killed by a signal or by the time limit fails here too.
  if (stato == Stato::uscito(0)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "after \"e\" at the menu the program "
         << ::testing::PrintToString(stato) << ", not with 0";
}

std::string Sessione::schermo() const {
  std::string testo;
  testo.reserve(ricevuto_.size());
  for (std::size_t i = 0; i < ricevuto_.size(); ++i) {
    // Drops only a "\r" with "\n" right after it: "ab\r\nc" becomes "ab\nc", while a lone "\r"
    // stays.
    if (ricevuto_[i] == '\r' && i + 1 < ricevuto_.size() &&
        ricevuto_[i + 1] == '\n')
      continue;
    // Bracketed paste turned on and off: a mode, not text on the screen.
    const std::string_view resto = std::string_view(ricevuto_).substr(i);
    if (resto.starts_with(kIncollaAcceso) ||
        resto.starts_with(kIncollaSpento)) {
      // Both sequences are 8 bytes long, so one length serves for either: i moves by 7 here and by
      // 1 in the loop.
      i += kIncollaAcceso.size() - 1;
      continue;
    }
    testo += ricevuto_[i];
  }
  return testo;
}

void Sessione::segnala(int segnale) {
  if (!figlio_->terminato() && kill(pid_, segnale) != 0) guasto("kill");
}

void Sessione::ridimensiona(int colonne) {
  winsize dimensioni{};
  dimensioni.ws_row = 24;
  dimensioni.ws_col = static_cast<unsigned short>(colonne);
  // The kernel sends SIGWINCH only if the size really changes: asking for the width already set
  // gives the program no signal.
  if (ioctl(padrone_.fd(), TIOCSWINSZ, &dimensioni) != 0)
    guasto("ioctl TIOCSWINSZ");
}

void Sessione::scrivi_da_altri(std::string_view testo) {
  while (!testo.empty()) {
    // Written on the slave side, the text goes through the terminal's output processing and
    // reaches ricevuto_ like the program's own. This side blocks and nothing is received
    // meanwhile, so keep the text short.
    ssize_t scritti = write(servo_.fd(), testo.data(), testo.size());
    if (scritti < 0 && errno == EINTR) continue;
    if (scritti < 0) guasto("write to the terminal's program side");
    testo.remove_prefix(static_cast<std::size_t>(scritti));
  }
}

void Sessione::imposta_modi_da_altri(const termios& modi) {
  if (tcsetattr(servo_.fd(), TCSANOW, &modi) != 0) guasto("tcsetattr");
}

void Sessione::riaggancia() {
  // Comes first because output still unread is lost once the master side is closed.
  ricevi_tutto();
  // The harness's own slave side does not keep the terminal up: a master
  // closed hangs it up.
  padrone_.chiudi();
}

void Sessione::ricevi_tutto() {
  while (ricevi(Millisecondi(0))) {
  }
}

Stato Sessione::attendi_uscita() {
  auto scadenza = Orologio::now() + avvio_.limite;
  while (!figlio_->terminato()) {
    if (Orologio::now() >= scadenza) {
      figlio_->uccidi();
      break;
    }
    ricevi(Millisecondi(millisecondi_fino_a(scadenza)));
  }
  // Takes in what the program wrote just before its end, which the terminal still holds because
  // servo_ is open.
  while (ricevi(Millisecondi(0))) {
  }
  return *figlio_->stato();
}

termios Sessione::modi_attuali() const {
  if (!padrone_.aperto())
    throw std::logic_error("the terminal's modes asked after riaggancia()");
  termios modi;
  if (tcgetattr(padrone_.fd(), &modi) != 0) guasto("tcgetattr");
  return modi;
}

bool Sessione::ricevi(Millisecondi attesa) {
  // Watches the program as well as the terminal, so that its end can cut the wait short.
  pollfd attese[2] = {{padrone_.fd(), POLLIN, 0}, figlio_->evento()};
  int millisecondi = figlio_->fetta(static_cast<int>(attesa.count()));
  if (poll(attese, 2, millisecondi) < 0 && errno != EINTR) guasto("poll");
  if (!(attese[0].revents & POLLIN)) return false;
  // True only when bytes were added to ricevuto_, which is what ends the loops that call this
  // until it returns false.
  return leggi_disponibile(padrone_.fd(), ricevuto_) == Lettura::dati;
}

std::string Sessione::fallimento(std::string_view cosa) const {
  std::ostringstream messaggio;
  messaggio << "waited in vain for " << cosa << " (limit "
            << avvio_.limite.count() << " ms)";
  if (const auto& stato = figlio_->stato()) {
    messaggio << "; the program ended: ";
    PrintTo(*stato, &messaggio);
  }
  messaggio << "\nthe screen since the last text waited for:\n"
            << visibile(schermo().substr(cursore_));
  return messaggio.str();
}

// "set -m" gives the program a process group of its own, so stopping it lets the script go on. As
// fg is the last command, the script exits with the program's status.
void ProvaInCartella::avvia_con_controllo_dei_job(bool attendi_invio) {
  // The lines echoed are kShellFermato and kShellFg.
  avvia_con_script(std::string("#!/bin/sh\n"
                               "set -m\n"
                               "\"$RICERCA\"\n"
                               "echo '[fermato]'\n") +
                   (attendi_invio ? "read riga\n" : "") +
                   "echo '$ fg'\n"
                   "fg\n");
}

}  // namespace terminale
