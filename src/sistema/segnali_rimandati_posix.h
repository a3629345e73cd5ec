// Signals held back on the calling thread for as long as the object lives,
// then the thread's mask put back as it was. pthread_sigmask, since the
// program has a second thread while a report is written (sigprocmask is
// unspecified then).
#pragma once

#include <pthread.h>
#include <signal.h>

class SegnaliRimandati {
 public:
  // pthread_sigmask fails only for an invalid `how`; the mask is put back
  // only if it was changed all the same.
  explicit SegnaliRimandati(const sigset_t& segnali)
      : rimandati_(pthread_sigmask(SIG_BLOCK, &segnali, &prima_) == 0) {}
  ~SegnaliRimandati() {
    if (rimandati_) (void)pthread_sigmask(SIG_SETMASK, &prima_, nullptr);
  }
  SegnaliRimandati(const SegnaliRimandati&) = delete;
  SegnaliRimandati& operator=(const SegnaliRimandati&) = delete;

 private:
  sigset_t prima_;
  bool rimandati_;
};
