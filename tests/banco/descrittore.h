// A file descriptor of the test harness and its one owner.
#pragma once

#include <unistd.h>

#include <utility>

namespace terminale {

// Closed when its owner goes, or earlier by chiudi(); -1 when none.
class Descrittore {
 public:
  Descrittore() = default;
  explicit Descrittore(int fd) : fd_(fd) {}
  ~Descrittore() { chiudi(); }
  Descrittore(Descrittore&& altro) noexcept
      : fd_(std::exchange(altro.fd_, -1)) {}
  Descrittore& operator=(Descrittore&& altro) noexcept {
    if (this != &altro) {
      chiudi();
      fd_ = std::exchange(altro.fd_, -1);
    }
    return *this;
  }

  int fd() const { return fd_; }
  bool aperto() const { return fd_ >= 0; }
  void chiudi() { chiudi_con_esito(); }
  // Closes it, and says whether close succeeded (errno tells why not);
  // closed either way.
  bool chiudi_con_esito() {
    if (fd_ < 0) return true;
    return close(std::exchange(fd_, -1)) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace terminale
