// Threads on POSIX systems: started with every signal blocked.
#include "filo.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

std::thread avvia_filo(std::function<void()> lavoro) {
  // The new thread starts with the signal mask of the one creating it.
  sigset_t tutti, prima;
  sigfillset(&tutti);
  pthread_sigmask(SIG_BLOCK, &tutti, &prima);
  try {
    std::thread filo(std::move(lavoro));
    pthread_sigmask(SIG_SETMASK, &prima, nullptr);
    return filo;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &prima, nullptr);
    throw;
  }
}
