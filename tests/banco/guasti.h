// Helpers of the fault tests: a small file system that fills up, and
// strings files of any size.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "descrittore.h"

namespace guasti {

// A tmpfs of a given size mounted over a directory for as long as the
// object lives, so that the disk can be filled up without touching the
// real one. Mounting needs root; `motivo` says why it could not be done.
class Tmpfs {
 public:
  Tmpfs(const std::string& cartella, std::size_t byte) : cartella_(cartella) {
    if (geteuid() != 0) {
      motivo_ = "serve root per montare un tmpfs";
      return;
    }
    std::string opzioni = "size=" + std::to_string(byte) + ",mode=0755";
    if (mount("ricerca-prova", cartella.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              opzioni.c_str()) != 0) {
      motivo_ = std::string("mount tmpfs: ") + std::strerror(errno);
      return;
    }
    montato_ = true;
  }
  ~Tmpfs() {
    if (montato_) umount2(cartella_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  // Why the file system is not there, or nothing when it is.
  const std::optional<std::string>& motivo() const { return motivo_; }

  // Mounts it again read-only; false if that cannot be done.
  bool sola_lettura() const {
    return mount(nullptr, cartella_.c_str(), nullptr,
                 MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

  // Takes up every free block left with a file `nome`, so that the next
  // block asked for cannot be had; false if it did not fill the disk.
  bool riempi(const std::string& nome) const {
    terminale::Descrittore riempitivo(open((cartella_ + "/" + nome).c_str(),
                                           O_WRONLY | O_CREAT | O_EXCL, 0644));
    if (!riempitivo.aperto()) return false;
    const std::string pagina(4096, 'z');
    while (write(riempitivo.fd(), pagina.data(), pagina.size()) > 0) {
    }
    return errno == ENOSPC;
  }

 private:
  std::string cartella_;
  bool montato_ = false;
  std::optional<std::string> motivo_;
};

// Lines of random words (gatto, gattone, cane...) up to about `byte` bytes,
// each ended by a line feed: what a big strings file looks like.
inline std::string stringhe_casuali(std::size_t byte, unsigned seme = 1) {
  static const char* const kParole[] = {"gatto", "gattone", "cane",
                                        "micio", "topo",    "abcdefgh"};
  std::mt19937 caso(seme);
  std::string r;
  r.reserve(byte + 64);
  while (r.size() < byte) {
    for (int i = 0; i < 5; ++i) {
      if (i) r += ' ';
      r += kParole[caso() % 6];
    }
    r += '\n';
  }
  return r;
}

// Lines "xxxxxxxxx\n" ending a file of exactly `byte` bytes (at least 1).
inline std::string stringhe_di(std::size_t byte) {
  std::string r;
  while (byte - r.size() > 10) r += "xxxxxxxxx\n";
  r += std::string(byte - r.size() - 1, 'y') + "\n";
  return r;
}

}  // namespace guasti
