// Threads on POSIX systems: started with every signal blocked.
#include "filo.h"

#include <signal.h>

#include <utility>

#include "segnali_rimandati_posix.h"

std::thread avvia_filo(std::function<void()> lavoro) {
  // The new thread starts with the signal mask of the one creating it.
  sigset_t tutti;
  sigfillset(&tutti);
  SegnaliRimandati bloccati(tutti);
  return std::thread(std::move(lavoro));
}
