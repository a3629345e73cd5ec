// Threads started with avvia_filo leave the signals to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "filo.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

#ifndef _WIN32
// The program's signal handlers put the terminal back; they must run on the
// main thread, never on a helper thread.
TEST(AvviaFilo, ThreadStartsWithEverySignalBlockedAndCallerUnchanged) {
  sigset_t prima, dopo, nel_filo;
  pthread_sigmask(SIG_SETMASK, nullptr, &prima);
  std::thread filo = avvia_filo(
      [&nel_filo] { pthread_sigmask(SIG_SETMASK, nullptr, &nel_filo); });
  filo.join();
  pthread_sigmask(SIG_SETMASK, nullptr, &dopo);
  for (int segnale : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH}) {
    EXPECT_TRUE(sigismember(&nel_filo, segnale)) << segnale;
    EXPECT_EQ(sigismember(&dopo, segnale), sigismember(&prima, segnale))
        << segnale;
  }
}
#endif

}  // namespace
