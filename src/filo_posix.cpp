// Threads on POSIX systems: started with every signal blocked.
#include "filo.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace {

// Blocks every signal in the calling thread for as long as it lives, then
// puts the mask back, whether or not the thread could be started.
class SegnaliBloccati {
 public:
  SegnaliBloccati() {
    sigset_t tutti;
    sigfillset(&tutti);
    pthread_sigmask(SIG_BLOCK, &tutti, &prima_);
  }
  ~SegnaliBloccati() { pthread_sigmask(SIG_SETMASK, &prima_, nullptr); }
  SegnaliBloccati(const SegnaliBloccati&) = delete;
  SegnaliBloccati& operator=(const SegnaliBloccati&) = delete;

 private:
  sigset_t prima_;
};

}  // namespace

std::thread avvia_filo(std::function<void()> lavoro) {
  // The new thread starts with the signal mask of the one creating it.
  SegnaliBloccati bloccati;
  return std::thread(std::move(lavoro));
}
