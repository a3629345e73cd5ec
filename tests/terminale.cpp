// The end-to-end harness: piped runs, pseudo-terminal sessions, terminal
// modes (the stub commands are in comandi_finti.cpp).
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
#include <functional>
#include <sstream>

#include "guasto_sistema.h"
#include "processo.h"

namespace terminale {

// The path is settled on the first call and kept for the whole run, so a later change of
// RICERCA_PROVATO has no effect. A variable that is set but empty counts as not set and leaves
// RICERCA_PROGRAMMA in force.
const std::string& programma_ricerca() {
  static const std::string percorso = [] {
    const char* provato = std::getenv("RICERCA_PROVATO");
    return std::string(provato && *provato ? provato : RICERCA_PROGRAMMA);
  }();
  return percorso;
}

// Doubling the backslash keeps a typed \n apart from a real line feed in failure messages. Bytes
// from 0x80 up pass as they are, so accented letters stay readable; the loop's unsigned char
// matters here, as a signed one would make them negative and below 0x20.
std::string visibile(std::string_view byte) {
  std::string r;
  for (unsigned char c : byte) {
    switch (c) {
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      case 0x1b: r += "\\e"; break;
      case '\\': r += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char esadecimale[8];
          std::snprintf(esadecimale, sizeof esadecimale, "\\x%02x", c);
          r += esadecimale;
        } else {
          r += static_cast<char>(c);
        }
    }
  }
  return r;
}

void PrintTo(const Stato& stato, std::ostream* os) {
  if (stato.scaduto)
    *os << "killed after the time limit";
  else if (stato.segnale)
    *os << "killed by signal " << stato.segnale << " (" << strsignal(stato.segnale)
        << "; " << stato.per_la_shell() << " for the shell)";
  else
    *os << "exited with " << stato.codice;
}

// --- Piped runs ---

EsitoPipe esegui(const Avvio& avvio, std::string_view ingresso) {
  // A program may close its input early; the write below must then fail with EPIPE, where the
  // signal's default action would end the tests.
  ignora_sigpipe();
  Preparato preparato(avvio);
  auto [ingresso_figlio, scrittura] = tubo();
  auto [uscita, uscita_figlio] = tubo();
  auto [errori, errori_figlio] = tubo();
  auto inizio = Orologio::now();
  pid_t pid = fork();
  if (pid < 0) guasto("fork");
  if (pid == 0) {
    if (dup2(ingresso_figlio.fd(), STDIN_FILENO) < 0 ||
        dup2(uscita_figlio.fd(), STDOUT_FILENO) < 0 ||
        dup2(errori_figlio.fd(), STDERR_FILENO) < 0)
      _exit(127);
    preparato.diventa_programma();
  }
  Figlio figlio(pid);
  // While the parent held a writing end, the output pipes would never reach end of file and the
  // loop below would run to its deadline.
  ingresso_figlio.chiudi();
  uscita_figlio.chiudi();
  errori_figlio.chiudi();
  // A blocking write of a long input could stall the tests while the program, its output pipe
  // full, stalls waiting for them to read.
  imposta_non_bloccante(scrittura.fd());
  imposta_non_bloccante(uscita.fd());
  imposta_non_bloccante(errori.fd());
  if (ingresso.empty()) scrittura.chiudi();

  EsitoPipe esito;
  auto scadenza = inizio + avvio.limite;
  std::size_t inviati = 0;
  // Closed outputs alone do not end the loop, as the program may go on running; nor does its end
  // alone, as output may still sit in the pipes.
  while (uscita.aperto() || errori.aperto() || !figlio.terminato()) {
    if (Orologio::now() >= scadenza) {
      figlio.uccidi();
      break;
    }
    pollfd attese[4] = {{scrittura.fd(), POLLOUT, 0},
                        {uscita.fd(), POLLIN, 0},
                        {errori.fd(), POLLIN, 0},
                        figlio.evento()};
    if (poll(attese, 4, figlio.fetta(millisecondi_fino_a(scadenza))) < 0 &&
        errno != EINTR)
      guasto("poll");
    // When the program has closed its input the pipe reports POLLERR; the write is tried all the
    // same, because its failure is what closes this end.
    if (attese[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
      ssize_t scritti = write(scrittura.fd(), ingresso.data() + inviati,
                              ingresso.size() - inviati);
      if (scritti > 0) inviati += static_cast<std::size_t>(scritti);
      // A program that stopped reading just gets no more input.
      if ((scritti < 0 && errno != EAGAIN && errno != EINTR) ||
          inviati == ingresso.size())
        scrittura.chiudi();
    }
    // Any event counts, since a pipe emptied after its last writer has gone reports POLLHUP
    // without POLLIN, and only a read finds the end.
    if (attese[1].revents &&
        leggi_disponibile(uscita.fd(), esito.uscita) == Lettura::fine)
      uscita.chiudi();
    if (attese[2].revents &&
        leggi_disponibile(errori.fd(), esito.errori) == Lettura::fine)
      errori.chiudi();
  }
  esito.stato = *figlio.stato();
  esito.durata =
      std::chrono::duration_cast<Millisecondi>(Orologio::now() - inizio);
  return esito;
}

// --- Terminal modes ---

::testing::AssertionResult modi_uguali(const termios& attesi,
                                       const termios& trovati) {
  std::ostringstream differenze;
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

// --- Pseudo-terminal sessions ---

Sessione::Sessione(const Avvio& avvio, void (*prepara)(termios&))
    : avvio_(avvio) {
  Preparato preparato(avvio);
  winsize dimensioni{};
  dimensioni.ws_row = 24;
  dimensioni.ws_col = 80;
  int padrone, servo;
  if (openpty(&padrone, &servo, nullptr, nullptr, &dimensioni) != 0)
    guasto("openpty");
  padrone_ = Descrittore(padrone);
  servo_ = Descrittore(servo);
  // The program must not inherit these two: a master side held open there could outlive the
  // session's own. The copies login_tty() puts on descriptors 0 to 2 do not carry the flag and
  // stay open.
  if (fcntl(padrone, F_SETFD, FD_CLOEXEC) != 0 ||
      fcntl(servo, F_SETFD, FD_CLOEXEC) != 0)
    guasto("fcntl FD_CLOEXEC");
  imposta_non_bloccante(padrone);
  // Done before the fork, so that the program starts with these modes, and before modi_prima_ is
  // read, so that it includes them.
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
    // Starts a new session with the slave side as its controlling terminal, which is what lets
    // Ctrl-C and window changes reach the program as signals.
    if (login_tty(servo) != 0) _exit(127);
    preparato.diventa_programma();
  }
  figlio_ = std::make_unique<Figlio>(pid_);
}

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
    byte.remove_prefix(static_cast<std::size_t>(scritti));
  }
}

::testing::AssertionResult Sessione::attendi_che(
    std::string_view cosa, const std::function<bool()>& condizione) {
  auto scadenza = Orologio::now() + avvio_.limite;
  for (;;) {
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
        // With ICANON off the program reads byte by byte, which ends the wait for a key and for a
        // line alike. With ICANON and ECHO both on only the wait for a line ends; with ICANON on
        // and ECHO off neither does.
        const tcflag_t modi = modi_attuali().c_lflag;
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

::testing::AssertionResult Sessione::attendi_finche(
    std::string_view testo, const std::function<Verdetto(std::string_view)>&
                                esamina) {
  auto scadenza = Orologio::now() + avvio_.limite;
  for (;;) {
    // Built anew each turn, as cursore_ counts characters of schermo()'s text and not of the raw
    // bytes. It must outlive dopo, which points into it.
    std::string attuale = schermo();
    std::string_view dopo = std::string_view(attuale).substr(cursore_);
    Verdetto verdetto = esamina(dopo);
    if (verdetto.fallito)
      return ::testing::AssertionFailure()
             << "expected right after the last text waited for: \""
             << visibile(testo) << "\"\nthe screen there holds: \""
             << visibile(dopo) << "\"";
    if (verdetto.avanza) {
      // The next wait starts after the text just found, so the same output cannot satisfy two
      // waits; a failed wait leaves the cursor where it was.
      cursore_ += *verdetto.avanza;
      return ::testing::AssertionSuccess();
    }
    // Asked before the last read: bytes written before the end may still be in the terminal, so an
    // ended program fails the wait only once a read brings nothing.
    bool finito = figlio_->terminato();
    if ((finito && !ricevi(Millisecondi(0))) ||
        (!finito && Orologio::now() >= scadenza))
      return ::testing::AssertionFailure()
             << fallimento("\"" + visibile(testo) + "\"");
    ricevi(Millisecondi(millisecondi_fino_a(scadenza)));
  }
}

::testing::AssertionResult Sessione::attendi(std::string_view testo) {
  return attendi_finche(testo, [testo](std::string_view dopo) {
    // Text before the match is skipped: waiting for "b" in "a: b>" finds it at 3 and moves the
    // cursor by 4.
    std::size_t dove = dopo.find(testo);
    if (dove == std::string_view::npos) return Verdetto{};
    return Verdetto{dove + testo.size(), false};
  });
}

::testing::AssertionResult Sessione::attendi_seguito(std::string_view testo) {
  // No text may be skipped here. Waiting for "menu", an empty screen or "me" waits on, "menu>"
  // moves the cursor by 4, and "mx" fails at once without running down the limit.
  return attendi_finche(testo, [testo](std::string_view dopo) {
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

std::string Sessione::schermo() const {
  std::string testo;
  testo.reserve(ricevuto_.size());
  for (std::size_t i = 0; i < ricevuto_.size(); ++i) {
    // The terminal sends a line feed as CR LF when ONLCR is set; only that CR is dropped, a lone
    // one stays to be seen.
    if (ricevuto_[i] == '\r' && i + 1 < ricevuto_.size() &&
        ricevuto_[i + 1] == '\n')
      continue;
    // Bracketed paste turned on and off: a mode, not text on the screen.
    const std::string_view resto = std::string_view(ricevuto_).substr(i);
    if (resto.starts_with(INCOLLA_ACCESO) || resto.starts_with(INCOLLA_SPENTO)) {
      // The loop's own ++i passes the last byte. One length serves for both sequences, so they
      // must stay equally long.
      i += INCOLLA_ACCESO.size() - 1;
      continue;
    }
    testo += ricevuto_[i];
  }
  return testo;
}

void Sessione::segnala(int segnale) {
  // An ended program's pid may already belong to another process, hence the question before the
  // signal.
  if (!figlio_->terminato() && kill(pid_, segnale) != 0) guasto("kill");
}

void Sessione::ridimensiona(int colonne) {
  winsize dimensioni{};
  dimensioni.ws_row = 24;
  dimensioni.ws_col = static_cast<unsigned short>(colonne);
  if (ioctl(padrone_.fd(), TIOCSWINSZ, &dimensioni) != 0)
    guasto("ioctl TIOCSWINSZ");
}

void Sessione::scrivi_da_altri(std::string_view testo) {
  while (!testo.empty()) {
    ssize_t scritti = write(servo_.fd(), testo.data(), testo.size());
    if (scritti < 0 && errno == EINTR) continue;
    if (scritti < 0) guasto("write to the terminal's program side");
    testo.remove_prefix(static_cast<std::size_t>(scritti));
  }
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
    // Reading goes on during the wait, since a program blocked on a full terminal would never
    // exit.
    ricevi(Millisecondi(millisecondi_fino_a(scadenza)));
  }
  while (ricevi(Millisecondi(0))) {
  }
  return *figlio_->stato();
}

termios Sessione::modi_attuali() const {
  termios modi;
  if (tcgetattr(padrone_.fd(), &modi) != 0) guasto("tcgetattr");
  return modi;
}

// True only when bytes were added to ricevuto_. The program's end also wakes the poll, so false
// can come before attesa has passed, and a caller that waits must check its own deadline.
bool Sessione::ricevi(Millisecondi attesa) {
  pollfd attese[2] = {{padrone_.fd(), POLLIN, 0}, figlio_->evento()};
  int millisecondi = figlio_->fetta(static_cast<int>(attesa.count()));
  if (poll(attese, 2, millisecondi) < 0 && errno != EINTR) guasto("poll");
  if (!(attese[0].revents & POLLIN)) return false;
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

}  // namespace terminale
