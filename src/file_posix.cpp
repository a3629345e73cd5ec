// File services on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "file.h"

namespace {

// The temporary file a signal handler must remove, if any.
char temporaneo_pendente[PATH_MAX];
volatile sig_atomic_t temporaneo_attivo = 0;

bool scrivi_tutto(int fd, const char* dati, std::size_t n) {
  while (n > 0) {
    ssize_t scritti = write(fd, dati, n);
    if (scritti < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    dati += scritti;
    n -= static_cast<std::size_t>(scritti);
  }
  return true;
}

// Closes fd; EINTR from close leaves the descriptor closed on Linux.
bool chiudi(int fd) { return close(fd) == 0 || errno == EINTR; }

}  // namespace

Apertura FileLettura::apri(const char* nome) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  int fd = open(nome, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? Apertura::mancante : Apertura::illeggibile;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    close(fd);
    return Apertura::illeggibile;
  }
  chiudi();
  maniglia_ = fd;
  dimensione_ = static_cast<std::uint64_t>(info.st_size);
  return Apertura::riuscita;
}

FileLettura::~FileLettura() { chiudi(); }

void FileLettura::chiudi() {
  if (maniglia_ != kChiuso) close(static_cast<int>(maniglia_));
  maniglia_ = kChiuso;
}

bool FileLettura::leggi(std::uint64_t posizione, char* dati, std::size_t n) {
  if (maniglia_ == kChiuso) return false;
  while (n > 0) {
    ssize_t letti =
        pread(static_cast<int>(maniglia_), dati, n, static_cast<off_t>(posizione));
    if (letti < 0 && errno == EINTR) continue;
    if (letti <= 0) return false;
    dati += letti;
    n -= static_cast<std::size_t>(letti);
    posizione += static_cast<std::uint64_t>(letti);
  }
  return true;
}

bool crea_file_vuoto(const char* nome) {
  int fd = open(nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return chiudi(fd);
}

bool aggiungi_riga(const char* nome, std::string_view riga) {
  // Read access is only needed to look at the last byte.
  bool leggibile = true;
  // O_NONBLOCK: a FIFO in the file's place is refused below, not waited on.
  const int modi = O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = open(nome, O_RDWR | modi, 0666);
  if (fd < 0 && errno == EACCES) {
    leggibile = false;
    fd = open(nome, O_WRONLY | modi, 0666);
  }
  if (fd < 0) return false;

  // Another appender must not slip in between the look at the last byte
  // and the write. A file system without locks still gets the append.
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }

  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  std::string dati;
  dati.reserve(riga.size() + 2);
  if (leggibile && info.st_size > 0) {
    char ultimo;
    if (pread(fd, &ultimo, 1, info.st_size - 1) != 1) {
      close(fd);
      return false;
    }
    if (ultimo != '\n') dati += '\n';
  }
  dati += riga;
  dati += '\n';

  if (!scrivi_tutto(fd, dati.data(), dati.size()) || fsync(fd) != 0) {
    // Cut back whatever part of the line reached the file.
    while (ftruncate(fd, info.st_size) != 0 && errno == EINTR) {
    }
    close(fd);
    return false;
  }
  // The line is on disk now; an error from close cannot undo that.
  close(fd);
  return true;
}

FileAtomico::FileAtomico(const char* destinazione)
    : destinazione_(destinazione),
      temporaneo_("." + destinazione_ + ".tmp-" + std::to_string(getpid())) {
  // A file its owner made read-only is not ours to replace, though the
  // directory would let a rename do it. A link is replaced, not followed.
  struct stat info;
  if (lstat(destinazione, &info) == 0 && S_ISREG(info.st_mode) &&
      access(destinazione, W_OK) != 0)
    return;
  // Known to the signal handler before it exists, so that a signal right
  // after its creation still removes it.
  if (temporaneo_.size() < sizeof temporaneo_pendente) {
    std::memcpy(temporaneo_pendente, temporaneo_.c_str(),
                temporaneo_.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    temporaneo_attivo = 1;
  }
  int fd = -1;
  for (int tentativo = 0; tentativo < 2 && fd < 0; ++tentativo) {
    fd = open(temporaneo_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
              0666);
    // A leftover of an earlier process that had our pid (killed before it
    // could clean up): it is ours to remove. O_EXCL never follows links.
    if (fd < 0 && errno == EEXIST) unlink(temporaneo_.c_str());
  }
  if (fd < 0) {
    temporaneo_attivo = 0;
    return;
  }
  maniglia_ = fd;
}

FileAtomico::~FileAtomico() {
  if (maniglia_ >= 0) close(static_cast<int>(maniglia_));
  if (!pubblicato_ && maniglia_ != -1) unlink(temporaneo_.c_str());
  temporaneo_attivo = 0;
}

bool FileAtomico::aperto() const { return maniglia_ >= 0; }

bool FileAtomico::scrivi(const char* dati, std::size_t n) {
  return aperto() && scrivi_tutto(static_cast<int>(maniglia_), dati, n);
}

bool FileAtomico::pubblica() {
  if (!aperto()) return false;
  bool chiuso = chiudi(static_cast<int>(maniglia_));
  maniglia_ = -2;  // closed, not yet removed
  if (!chiuso) return false;
  // rename replaces a symbolic link itself, never the file it points to.
  if (rename(temporaneo_.c_str(), destinazione_.c_str()) != 0) return false;
  pubblicato_ = true;
  temporaneo_attivo = 0;
  return true;
}

void rimuovi_temporaneo_dopo_segnale() {
  if (temporaneo_attivo) unlink(temporaneo_pendente);
}
