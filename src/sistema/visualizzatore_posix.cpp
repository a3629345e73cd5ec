// The viewer's start on POSIX systems: xdg-open with the report's path, on
// /dev/null, its diagnostics kept for our message, waited for.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "file.h"
#include "visualizzatore.h"

// POSIX has the program declare environ; glibc declares it only under
// _GNU_SOURCE, other systems not at all.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace {

// The status a spawned child ends with when its exec failed.
constexpr int kEsecuzioneFallita = 127;

// What is kept of the opener's diagnostics: its first line is enough.
constexpr std::size_t kMassimoMessaggio = 300;
// How often the wait looks whether the opener has ended while something it
// started in the background still holds its stderr open.
constexpr int kIntervalloAttesaMs = 100;

// The file actions that keep the viewer off the terminal: it must not eat
// keys meant for this program, nor scribble its diagnostics over the
// screen (they go to `scrittura`, for our message). False when they cannot
// be set up: the viewer is then not started.
bool prepara_azioni(posix_spawn_file_actions_t& azioni, int scrittura) {
  return posix_spawn_file_actions_addopen(&azioni, STDIN_FILENO, "/dev/null",
                                          O_RDONLY, 0) == 0 &&
         posix_spawn_file_actions_addopen(&azioni, STDOUT_FILENO, "/dev/null",
                                          O_WRONLY, 0) == 0 &&
         posix_spawn_file_actions_adddup2(&azioni, scrittura, STDERR_FILENO) ==
             0;
}

// Reads what is there now; false at end of file or on an error.
bool leggi_disponibile(int lettura, std::string& messaggio) {
  char blocco[512];
  for (;;) {
    ssize_t n = read(lettura, blocco, sizeof blocco);
    if (n > 0) {
      std::size_t spazio = kMassimoMessaggio - messaggio.size();
      messaggio.append(blocco, std::min(spazio, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

// Waits for the child, reading its stderr meanwhile, so a chatty opener
// never blocks on a full pipe; a browser it left holding the pipe does not
// keep us waiting.
int attendi(pid_t figlio, int lettura, std::string& messaggio) {
  bool aperta = true;
  for (;;) {
    if (aperta) {
      pollfd attesa{lettura, POLLIN, 0};
      if (poll(&attesa, 1, kIntervalloAttesaMs) > 0)
        aperta = leggi_disponibile(lettura, messaggio);
    }
    int stato;
    pid_t r = waitpid(figlio, &stato, aperta ? WNOHANG : 0);
    if (r == figlio) {
      if (aperta) leggi_disponibile(lettura, messaggio);
      return stato;
    }
    if (r < 0 && errno != EINTR) return -1;
  }
}

// The first line, and no more than that.
std::string prima_riga(const std::string& testo) {
  return testo.substr(0, testo.find('\n'));
}

bool sessione_grafica() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any thread changes it
  const char* display = std::getenv("DISPLAY");
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && *display != '\0') ||
         (wayland != nullptr && *wayland != '\0');
}

}  // namespace

EsitoApertura apri_nel_visualizzatore(const std::string& nome_file) {
  EsitoApertura esito;
  esito.sessione_grafica = sessione_grafica();
  if ((esito.errore = percorso_assoluto(nome_file, esito.percorso))) {
    esito.causa = CausaApertura::percorso;
    return esito;
  }
  int tubo[2];
  if (pipe2(tubo, O_CLOEXEC) != 0) {
    esito.causa = CausaApertura::sistema;
    esito.errore = std::error_code(errno, std::generic_category());
    return esito;
  }
  (void)fcntl(tubo[0], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t azioni;
  int errore = posix_spawn_file_actions_init(&azioni);
  if (errore == 0) {
    if (!prepara_azioni(azioni, tubo[1])) errore = ENOMEM;
    char comando[] = "xdg-open";
    char* argomenti[] = {comando, esito.percorso.data(), nullptr};
    pid_t figlio;
    if (errore == 0)
      errore =
          posix_spawnp(&figlio, comando, &azioni, nullptr, argomenti, environ);
    close(tubo[1]);
    if (errore == 0) {
      std::string messaggio;
      int stato = attendi(figlio, tubo[0], messaggio);
      if (stato == -1) {
        esito.causa = CausaApertura::sistema;
        esito.errore = std::error_code(errno, std::generic_category());
      } else if (WIFEXITED(stato) && WEXITSTATUS(stato) == kEsecuzioneFallita &&
                 messaggio.empty()) {
        // Where posix_spawnp cannot tell a failed exec back (qemu-user),
        // the child ends with 127 and says nothing.
        esito.causa = CausaApertura::apritore_mancante;
      } else if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0) {
        esito.causa = CausaApertura::apritore_fallito;
        // Killed by a signal: told as the shell would, 128 + its number.
        esito.stato =
            WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
        esito.messaggio = prima_riga(messaggio);
      }
    }
    posix_spawn_file_actions_destroy(&azioni);
  } else {
    close(tubo[1]);
  }
  close(tubo[0]);
  if (errore == ENOENT) {
    esito.causa = CausaApertura::apritore_mancante;
  } else if (errore != 0) {
    esito.causa = CausaApertura::sistema;
    esito.errore = std::error_code(errore, std::generic_category());
  }
  return esito;
}
