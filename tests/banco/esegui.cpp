// The end-to-end harness's piped runs, and what they share with the
// pseudo-terminal sessions of terminale.cpp: the program run, how it
// ended, its bytes shown readably.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "guasto_sistema.h"
#include "processo.h"
#include "terminale.h"

namespace terminale {

// Runs the program under test with its three standard streams on pipes and gathers what it wrote,
// how it ended and how long it took. A single poll loop feeds the input, drains both outputs and
// watches the child, so no stream can hold up another. The helpers choose the program and turn
// bytes and final states into readable messages.
const std::string& programma_ricerca() {
  static const std::string percorso = [] {
    // Read once, at the first call: later changes to the variable have no effect. Set but empty
    // counts as unset.
    const char* provato = std::getenv("RICERCA_PROVATO");
    return std::string(provato && *provato ? provato : RICERCA_PROGRAMMA);
  }();
  return percorso;
}

std::string visibile(std::string_view byte) {
  std::string r;
  // Taken as unsigned, bytes from 0x80 up fall outside the control range and pass unchanged, so
  // UTF-8 stays readable. Byte 0x01 becomes \x01, and a backslash is doubled to tell it from these
  // escapes.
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
  // The time limit comes first, so that a run stopped for it isn't reported as a plain death by
  // signal.
  if (stato.scaduto)
    *os << "killed after the time limit";
  else if (stato.segnale)
    *os << "killed by signal " << stato.segnale << " ("
        << strsignal(stato.segnale) << "; " << stato.per_la_shell()
        << " for the shell)";
  else
    *os << "exited with " << stato.codice;
}

// --- Piped runs ---

EsitoPipe esegui(const Avvio& avvio, std::string_view ingresso) {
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
    // The file takes the place of the pipe on standard output, so esito.uscita collects nothing in
    // this case.
    if (!avvio.uscita_su.empty()) {
      const int file = open(avvio.uscita_su.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(127);
    }
    preparato.diventa_programma();
  }
  Figlio figlio(pid);
  // The parent must drop its copies of the child's ends: while it held a write end open, the
  // output pipes would never reach their end.
  ingresso_figlio.chiudi();
  uscita_figlio.chiudi();
  errori_figlio.chiudi();
  imposta_non_bloccante(scrittura.fd());
  imposta_non_bloccante(uscita.fd());
  imposta_non_bloccante(errori.fd());
  if (ingresso.empty()) scrittura.chiudi();

  EsitoPipe esito;
  auto scadenza = inizio + avvio.limite;
  std::size_t inviati = 0;
  // The end of both outputs doesn't mean the child has exited, nor the reverse, so the loop waits
  // for all three.
  while (uscita.aperto() || errori.aperto() || !figlio.terminato()) {
    if (Orologio::now() >= scadenza) {
      figlio.uccidi();
      break;
    }
    // A closed Descrittore gives -1, which poll skips, leaving its revents at 0, so the slots can
    // stay fixed.
    pollfd attese[4] = {{scrittura.fd(), POLLOUT, 0},
                        {uscita.fd(), POLLIN, 0},
                        {errori.fd(), POLLIN, 0},
                        figlio.evento()};
    if (poll(attese, 4, figlio.fetta(millisecondi_fino_a(scadenza))) < 0 &&
        errno != EINTR)
      guasto("poll");
    if (attese[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
      ssize_t scritti = write(scrittura.fd(), ingresso.data() + inviati,
                              ingresso.size() - inviati);
      // A pipe may take only part of the input; inviati marks where the next write resumes.
      if (scritti > 0) inviati += static_cast<std::size_t>(scritti);
      // A program that stopped reading just gets no more input.
      if ((scritti < 0 && errno != EAGAIN && errno != EINTR) ||
          inviati == ingresso.size())
        scrittura.chiudi();
    }
    if (attese[1].revents &&
        leggi_disponibile(uscita.fd(), esito.uscita) == Lettura::fine)
      uscita.chiudi();
    if (attese[2].revents &&
        leggi_disponibile(errori.fd(), esito.errori) == Lettura::fine)
      errori.chiudi();
  }
  // The state must be known here: the loop ends only when the child has terminated or after
  // uccidi.
  esito.stato = *figlio.stato();
  esito.durata =
      std::chrono::duration_cast<Millisecondi>(Orologio::now() - inizio);
  return esito;
}

}  // namespace terminale
