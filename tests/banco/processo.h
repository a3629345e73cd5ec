// Child processes of the end-to-end harness: starting the program (as
// nobody when asked), reading what it writes, and seeing it end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "descrittore.h"
#include "guasto_sistema.h"
#include "terminale.h"

namespace terminale {

using Orologio = std::chrono::steady_clock;

// The Stato of a wait status.
Stato da_stato_wait(int stato);

// What is left of the time up to `scadenza`, for poll; 0 when it is past.
int millisecondi_fino_a(Orologio::time_point scadenza);

// What a child needs to start, prepared before fork so that the child only
// makes system calls.
struct Preparato {
  explicit Preparato(const Avvio& avvio);

  // In the child: goes to the working directory, drops privileges if
  // asked, and becomes the program. Never returns.
  [[noreturn]] void diventa_programma();

  std::string cartella;
  std::string esecuzione;  // what a failed execve reports
  std::vector<std::string> argomenti_testo, ambiente_testo;
  std::vector<char*> argomenti, ambiente;
  bool riduci = false;
  std::optional<std::uint64_t> massimo_file;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Writing to a program that has closed its input must fail, not kill us.
void ignora_sigpipe();

// The two ends of a new pipe, read end first; both close on exec.
std::pair<Descrittore, Descrittore> tubo();

// What a read of everything available found.
enum class Lettura { dati, niente, fine };

// Reads everything a non-blocking fd has now into `dove`.
Lettura leggi_disponibile(int fd, std::string& dove);

void imposta_non_bloccante(int fd);

// A started child process; its end is seen through a pidfd, or by asking
// every few milliseconds where the kernel has none.
class Figlio {
 public:
  explicit Figlio(pid_t pid) : pid_(pid) {
    // Through syscall: older C libraries have no wrapper.
    pidfd_ = Descrittore(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    if (pidfd_.aperto()) fcntl(pidfd_.fd(), F_SETFD, FD_CLOEXEC);
  }
  ~Figlio() {
    if (!stato_) uccidi();
  }
  Figlio(const Figlio&) = delete;
  Figlio& operator=(const Figlio&) = delete;

  bool terminato() {
    if (stato_) return true;
    int stato;
    pid_t r;
    do {
      r = waitpid(pid_, &stato, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r < 0) guasto("waitpid");
    if (r == pid_) stato_ = da_stato_wait(stato);
    return stato_.has_value();
  }
  // Added to a poll set: readable when the child has ended.
  pollfd evento() const { return {stato_ ? -1 : pidfd_.fd(), POLLIN, 0}; }
  // How long one poll may wait without missing the end.
  int fetta(int millisecondi) const {
    return pidfd_.aperto() || stato_ ? millisecondi : std::min(millisecondi, 5);
  }
  void uccidi() {
    if (stato_) return;
    kill(pid_, SIGKILL);
    int stato;
    while (waitpid(pid_, &stato, 0) < 0 && errno == EINTR) {
    }
    stato_ = Stato{true, -1, SIGKILL};
  }
  const std::optional<Stato>& stato() const { return stato_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
  Descrittore pidfd_;
  std::optional<Stato> stato_;
};

}  // namespace terminale
