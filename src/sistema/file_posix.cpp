// File services on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "file.h"
#include "file_interno.h"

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
  if (aperto < 0 && errno == ENXIO) return GuastoFile::non_regolare;
  if (aperto < 0) return errore_di_sistema();
  maniglia = Maniglia(aperto);
  return {};
}

// Writes all n bytes at the file's place (its end, for a file opened to
// append), going on after a short write; the cause of the failure that
// stops it, the bytes before it written.
std::error_code scrivi_per_intero(const Maniglia& file, const char* dati,
                                  std::size_t n) {
  while (n > 0) {
    ssize_t scritti = write(fd(file), dati, n);
    if (scritti < 0) {
      if (errno == EINTR) continue;
      return errore_di_sistema();
    }
    // Never for a file, and it would not end: as on Windows.
    if (scritti == 0) return std::make_error_code(std::errc::io_error);
    dati += scritti;
    n -= static_cast<std::size_t>(scritti);
  }
  return {};
}

// Reads exactly n bytes from `posizione`; GuastoFile::accorciato when the
// file ends before them.
std::error_code leggi_per_intero(const Maniglia& file, std::uint64_t posizione,
                                 char* dati, std::size_t n) {
  while (n > 0) {
    ssize_t letti = pread(fd(file), dati, n, static_cast<off_t>(posizione));
    if (letti < 0 && errno == EINTR) continue;
    if (letti < 0) return errore_di_sistema();
    if (letti == 0) return GuastoFile::accorciato;
    dati += letti;
    n -= static_cast<std::size_t>(letti);
    posizione += static_cast<std::uint64_t>(letti);
  }
  return {};
}

}  // namespace

// errno's values are std::errc's.
std::optional<std::errc> causa_portabile(std::error_code errore) {
  if (errore.category() == std::system_category() ||
      errore.category() == std::generic_category())
    return static_cast<std::errc>(errore.value());
  return std::nullopt;
}

std::error_code Maniglia::chiudi() {
  if (!aperta()) return {};
  const int fd = static_cast<int>(std::exchange(valore_, kNessuna));
  // EINTR from close leaves the descriptor closed on Linux: not a failure.
  if (close(fd) != 0 && errno != EINTR) return errore_di_sistema();
  return {};
}

std::error_code FileLettura::apri(const char* nome) {
  Maniglia nuova;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  if (auto errore =
          apri_fd(nuova, nome, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
    return errore;
  struct stat info;
  if (fstat(fd(nuova), &info) != 0) return errore_di_sistema();
  if (S_ISDIR(info.st_mode)) return GuastoFile::cartella;
  if (!S_ISREG(info.st_mode) || info.st_size < 0)
    return GuastoFile::non_regolare;
  maniglia_ = std::move(nuova);
  dimensione_ = static_cast<std::uint64_t>(info.st_size);
  return {};
}

std::error_code FileLettura::leggi(std::uint64_t posizione, char* dati,
                                   std::size_t n) {
  if (!maniglia_.aperta()) return GuastoFile::chiuso;
  return leggi_per_intero(maniglia_, posizione, dati, n);
}

std::error_code crea_file_vuoto(const char* nome) {
  Maniglia file;
  if (auto errore =
          apri_fd(file, nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666))
    return errore;
  return file.chiudi();
}

std::error_code aggiungi_riga(const char* nome, std::string_view riga) {
  // Read access too, for the look at the last byte. O_NONBLOCK: a FIFO in
  // the file's place is refused below, not waited on.
  Maniglia file;
  if (auto errore = apri_fd(
          file, nome,
          O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
          0666))
    return errore;

  // Another appender must not slip in between the look at the last byte
  // and the write. A failure other than an interruption is let go: a file
  // system without locks (ENOLCK, EOPNOTSUPP) still gets the append, in
  // one write; only an appender at that very moment could then add a
  // missing line end too, an empty line.
  while (flock(fd(file), LOCK_EX) != 0 && errno == EINTR) {
  }

  struct stat info;
  if (fstat(fd(file), &info) != 0) return errore_di_sistema();
  if (!S_ISREG(info.st_mode)) return GuastoFile::non_regolare;
  std::string dati;
  dati.reserve(riga.size() + 2);
  if (info.st_size > 0) {
    char ultimo;
    const auto dove = static_cast<std::uint64_t>(info.st_size - 1);
    if (auto errore = leggi_per_intero(file, dove, &ultimo, 1)) return errore;
    if (ultimo != '\n') dati += '\n';
  }
  dati += riga;
  dati += '\n';

  std::error_code errore = scrivi_per_intero(file, dati.data(), dati.size());
  if (!errore && fsync(fd(file)) != 0) errore = errore_di_sistema();
  if (errore) {
    // Cut back whatever part of the line reached the file. Should that
    // fail too, the failure that stopped the line is still the one told:
    // it says why the string is not stored.
    while (ftruncate(fd(file), info.st_size) != 0 && errno == EINTR) {
    }
    return errore;
  }
  // The line is on disk now; an error from close (the lock goes with it)
  // cannot undo that.
  return {};
}

FileAtomico::FileAtomico(const char* destinazione)
    : destinazione_(destinazione) {
  // A file its owner made read-only is not ours to replace, though the
  // directory would let a rename do it. A link is replaced, not followed.
  // When lstat fails there is no file to keep (a cause that matters stops
  // the temporary file's creation below).
  struct stat info;
  if (lstat(destinazione, &info) == 0 && S_ISREG(info.st_mode) &&
      access(destinazione, W_OK) != 0) {
    // The owner's write bit off: protected on purpose. A file its owner
    // may write but we may not, or a read-only file system, is told as the
    // system has it.
    if (errno == EACCES && (info.st_mode & S_IWUSR) == 0)
      errore_ = GuastoFile::protetto;
    else
      errore_ = errore_di_sistema();
    return;
  }
  posto_ = temporanei.prenota();
  if (posto_ < 0) {
    errore_ = GuastoFile::troppi_temporanei;
    return;
  }
  temporaneo_ = nome_temporaneo(destinazione_, "/",
                                static_cast<std::uint64_t>(getpid()), posto_);
  // Known to the signal handler before it exists, so that a signal right
  // after its creation still removes it.
  if (!temporanei.attiva(posto_, temporaneo_.data(), temporaneo_.size())) {
    errore_ = std::make_error_code(std::errc::filename_too_long);
    lascia_posto();
    return;
  }
  for (int tentativo = 0; tentativo < 2; ++tentativo) {
    errore_ = apri_fd(maniglia_, temporaneo_.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A leftover of an earlier process that had our pid and our place in
    // the table (killed before it could clean up): it is ours to remove.
    // O_EXCL never follows links.
    if (errore_ != std::errc::file_exists) break;
    if (unlink(temporaneo_.c_str()) != 0) {
      errore_ = errore_di_sistema();
      break;
    }
  }
  if (errore_) {
    lascia_posto();
    return;
  }
  stato_ = Stato::aperto;
}

// Failures are let go here: the temporary file is dropped whatever was
// written, and one that cannot be removed is a leftover its name tells.
FileAtomico::~FileAtomico() {
  maniglia_.chiudi();
  if (stato_ == Stato::aperto || stato_ == Stato::chiuso)
    unlink(temporaneo_.c_str());
  lascia_posto();
}

void FileAtomico::lascia_posto() {
  if (posto_ >= 0) temporanei.libera(std::exchange(posto_, -1));
}

std::error_code FileAtomico::scrivi(const char* dati, std::size_t n) {
  if (stato_ != Stato::aperto) return errore_ ? errore_ : GuastoFile::chiuso;
  return scrivi_per_intero(maniglia_, dati, n);
}

std::error_code FileAtomico::pubblica() {
  if (stato_ != Stato::aperto) return errore_ ? errore_ : GuastoFile::chiuso;
  // On disk before it takes the old report's name, so that a crash or a
  // power cut leaves one report or the other, never an empty one: not
  // every file system orders a rename after the data it names.
  std::error_code errore;
  if (fsync(fd(maniglia_)) != 0) errore = errore_di_sistema();
  stato_ = Stato::chiuso;
  std::error_code chiusura = maniglia_.chiudi();
  if (errore) return errore;
  if (chiusura) return chiusura;
  // rename replaces a symbolic link itself, never the file it points to.
  if (rename(temporaneo_.c_str(), destinazione_.c_str()) != 0)
    return errore_di_sistema();
  stato_ = Stato::pubblicato;
  lascia_posto();
  return {};
}

// A file that cannot be removed (already gone, mostly) leaves the handler
// nothing to do or to tell.
void rimuovi_temporaneo_dopo_segnale() {
  temporanei.rimuovi_pendenti([](const char* percorso) { unlink(percorso); });
}
