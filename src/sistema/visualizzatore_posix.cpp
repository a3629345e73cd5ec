// The viewer's start on POSIX systems: xdg-open with the report's path, on
// /dev/null, waited for.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file.h"
#include "visualizzatore.h"

// POSIX has the program declare environ; glibc declares it only under
// _GNU_SOURCE, other systems not at all.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace {

// The file actions that keep the viewer off the terminal: it must not eat
// keys meant for this program, nor scribble its diagnostics over the
// screen (a failure gets our own message). False when they cannot be set
// up: the viewer is then not started.
bool prepara_azioni(posix_spawn_file_actions_t& azioni) {
  return posix_spawn_file_actions_addopen(&azioni, STDIN_FILENO, "/dev/null",
                                          O_RDONLY, 0) == 0 &&
         posix_spawn_file_actions_addopen(&azioni, STDOUT_FILENO, "/dev/null",
                                          O_WRONLY, 0) == 0 &&
         posix_spawn_file_actions_adddup2(&azioni, STDOUT_FILENO,
                                          STDERR_FILENO) == 0;
}

}  // namespace

bool apri_nel_visualizzatore(const std::string& nome_file) {
  std::string percorso;
  if (percorso_assoluto(nome_file, percorso)) return false;
  posix_spawn_file_actions_t azioni;
  if (posix_spawn_file_actions_init(&azioni) != 0) return false;
  bool aperto = false;
  if (prepara_azioni(azioni)) {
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
  }
  posix_spawn_file_actions_destroy(&azioni);
  return aperto;
}
