// The file services' primitives on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "file.h"
#include "file_interno.h"

// The offsets below are the file's, which may pass 4 GiB: without
// _FILE_OFFSET_BITS=64 (cmake/grandi_file.cmake) a 32-bit system's calls
// would cut them, and fstat would refuse such a file.
static_assert(sizeof(off_t) >= 8,
              "32-bit off_t: the build lost _FILE_OFFSET_BITS=64");

namespace {

// The temporary files a signal handler must remove. PATH_MAX counts the
// terminator, as the table does: a longer path no call would take anyway.
TemporaneiPendenti<char, PATH_MAX, FileAtomico::kMassimoInsieme> temporanei;

// The cause of the system call that has just failed.
std::error_code errore_di_sistema() { return {errno, std::system_category()}; }

int fd(const Maniglia& maniglia) { return static_cast<int>(maniglia.valore()); }

// Opens with open(2) under an owner; the cause when that fails.
std::error_code apri_fd(Maniglia& maniglia, const char* nome, int modi,
                        mode_t permessi = 0) {
  const int aperto = open(nome, modi, permessi);
  // ENXIO: a socket, or a FIFO no one reads, in the file's place.
  if (aperto < 0 && errno == ENXIO) return ErroreFile::non_regolare;
  if (aperto < 0) return errore_di_sistema();
  maniglia = Maniglia(aperto);
  return {};
}

}  // namespace

namespace piattaforma {

// Without O_NONBLOCK, opening a FIFO would wait for a writer.
std::error_code apri_in_lettura(const char* nome, Maniglia& file) {
  return apri_fd(file, nome, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

// O_EXCL never follows links.
std::error_code crea_esclusivo(const char* nome, Maniglia& file) {
  return apri_fd(file, nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Read access too, for the look at the last byte. O_NONBLOCK: a FIFO in
// the file's place is refused, not waited on.
std::error_code apri_in_aggiunta(const char* nome, Maniglia& file) {
  return apri_fd(
      file, nome,
      O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
}

std::error_code esamina(const Maniglia& file, std::uint64_t& dimensione) {
  struct stat info;
  if (fstat(fd(file), &info) != 0) return errore_di_sistema();
  if (S_ISDIR(info.st_mode)) return ErroreFile::cartella;
  if (!S_ISREG(info.st_mode) || info.st_size < 0)
    return ErroreFile::non_regolare;
  dimensione = static_cast<std::uint64_t>(info.st_size);
  return {};
}

std::error_code leggi_a(const Maniglia& file, std::uint64_t posizione,
                        char* dati, std::size_t n, std::size_t& letti) {
  for (;;) {
    const ssize_t fatti =
        pread(fd(file), dati, n, static_cast<off_t>(posizione));
    if (fatti >= 0) {
      letti = static_cast<std::size_t>(fatti);
      return {};
    }
    if (errno != EINTR) return errore_di_sistema();
  }
}

std::error_code scrivi_parte(const Maniglia& file, const char* dati,
                             std::size_t n, std::size_t& scritti) {
  for (;;) {
    const ssize_t fatti = write(fd(file), dati, n);
    if (fatti >= 0) {
      scritti = static_cast<std::size_t>(fatti);
      return {};
    }
    if (errno != EINTR) return errore_di_sistema();
  }
}

// A file opened to append is written at its end whatever its place: this
// only says where that is.
std::error_code posiziona(const Maniglia& file, std::uint64_t posizione) {
  if (lseek(fd(file), static_cast<off_t>(posizione), SEEK_SET) < 0)
    return errore_di_sistema();
  return {};
}

std::error_code sincronizza(const Maniglia& file) {
  if (fsync(fd(file)) != 0) return errore_di_sistema();
  return {};
}

std::error_code tronca(const Maniglia& file, std::uint64_t dimensione) {
  while (ftruncate(fd(file), static_cast<off_t>(dimensione)) != 0) {
    if (errno != EINTR) return errore_di_sistema();
  }
  return {};
}

std::error_code blocca(const Maniglia& file) {
  while (flock(fd(file), LOCK_EX) != 0) {
    if (errno != EINTR) return errore_di_sistema();
  }
  return {};
}

void sblocca(const Maniglia& file) { (void)flock(fd(file), LOCK_UN); }

std::error_code chiudi(std::intptr_t valore) {
  // EINTR from close leaves the descriptor closed on Linux: not a failure.
  if (close(static_cast<int>(valore)) != 0 && errno != EINTR)
    return errore_di_sistema();
  return {};
}

// A link is replaced, not followed. When lstat fails there is no file to
// keep (a cause that matters stops the temporary file's creation).
std::error_code protezione(const char* destinazione) {
  struct stat info;
  if (lstat(destinazione, &info) != 0 || !S_ISREG(info.st_mode) ||
      access(destinazione, W_OK) == 0)
    return {};
  // The owner's write bit off: protected on purpose. A file its owner may
  // write but we may not, or a read-only file system, is told as the
  // system has it.
  if (errno == EACCES && (info.st_mode & S_IWUSR) == 0)
    return ErroreFile::protetto;
  return errore_di_sistema();
}

// rename replaces a symbolic link itself, never the file it points to.
std::error_code sostituisci(const char* da, const char* a) {
  if (rename(da, a) != 0) return errore_di_sistema();
  return {};
}

std::error_code rimuovi(const char* nome) {
  if (unlink(nome) != 0) return errore_di_sistema();
  return {};
}

std::uint64_t processo() { return static_cast<std::uint64_t>(getpid()); }

const char kSeparatori[] = "/";
const char kACapo[] = "\n";

}  // namespace piattaforma

// errno's values are std::errc's.
std::optional<std::errc> causa_portabile(std::error_code errore) {
  if (errore.category() == std::system_category() ||
      errore.category() == std::generic_category())
    return static_cast<std::errc>(errore.value());
  return std::nullopt;
}

int prenota_posto() { return temporanei.prenota(); }

bool annota_temporaneo(int posto, const std::string& percorso) {
  return temporanei.attiva(posto, percorso.data(), percorso.size());
}

void libera_posto(int posto) { temporanei.libera(posto); }

// A file that cannot be removed (already gone, mostly) leaves the handler
// nothing to do or to tell.
void rimuovi_temporaneo_dopo_segnale() {
  temporanei.rimuovi_pendenti([](const char* percorso) { unlink(percorso); });
}
