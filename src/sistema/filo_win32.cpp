// Threads on Windows.
#include "filo.h"

#include <utility>

// Console control events come on a thread of the system's own, whatever
// threads there are, so a thread needs nothing special here.
std::thread avvia_filo(std::function<void()> lavoro) {
  return std::thread(std::move(lavoro));
}
