// File services the commands need beyond the standard streams: telling a
// missing file from an unreadable one, whole appends, exclusive creation
// and replacing a file in one step. Written once (file.cpp) over a few
// primitives of each platform (file_posix.cpp, file_win32.cpp); each
// failure comes back with its cause, which the commands put in words.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

// Causes of failure that are the program's own rather than the system's.
enum class ErroreFile {
  non_regolare = 1,   // a FIFO, a device, a socket
  cartella,           // a directory where a file was expected
  protetto,           // a report its owner made read-only, not replaced
  accorciato,         // the file ended before the bytes asked for
  chiuso,             // no file is open
  troppi_temporanei,  // more replacements alive at once than allowed
};
template <>
struct std::is_error_code_enum<ErroreFile> : std::true_type {};
const std::error_category& categoria_file();
inline std::error_code make_error_code(ErroreFile errore) {
  return {static_cast<int>(errore), categoria_file()};
}

// The portable cause of a failure the system reported, when the platform
// knows one: each platform file maps its own codes.
std::optional<std::errc> causa_portabile(std::error_code errore);

// A disk quota exceeded, which std::errc has no name for: EDQUOT where the
// C library has it, else a value no errno takes.
#ifdef EDQUOT
inline constexpr std::errc kQuotaSuperata = static_cast<std::errc>(EDQUOT);
#else
inline constexpr std::errc kQuotaSuperata = static_cast<std::errc>(-1);
#endif

// Whether a failure to open says that the file does not exist.
inline bool file_mancante(std::error_code errore) {
  return errore == std::errc::no_such_file_or_directory;
}

// An open file of the platform (a descriptor, a HANDLE) and its one owner:
// closed when the owner goes, or earlier by chiudi().
class Maniglia {
 public:
  Maniglia() = default;
  explicit Maniglia(std::intptr_t valore) : valore_(valore) {}
  ~Maniglia() { chiudi(); }
  Maniglia(Maniglia&& altra) noexcept
      : valore_(std::exchange(altra.valore_, kNessuna)) {}
  Maniglia& operator=(Maniglia&& altra) noexcept {
    if (this != &altra) {
      chiudi();
      valore_ = std::exchange(altra.valore_, kNessuna);
    }
    return *this;
  }

  bool aperta() const { return valore_ != kNessuna; }
  std::intptr_t valore() const { return valore_; }
  // Closes the file now; the cause when the system reports a failure (the
  // file is closed all the same).
  std::error_code chiudi();

 private:
  // -1 on every platform: no descriptor, and INVALID_HANDLE_VALUE.
  static constexpr std::intptr_t kNessuna = -1;
  std::intptr_t valore_ = kNessuna;
};

// A regular file open for reading, read at offsets the caller gives: the
// passes of one search over it, and the look back at a long word, share
// one handle and never move each other's place.
class FileLettura {
 public:
  // A file that exists but cannot be read (no permission, a directory, or
  // not a regular file: a FIFO, a device, a socket) is told apart from a
  // missing one (file_mancante), at once: nothing is waited on.
  std::error_code apri(const char* nome);
  // The size in bytes the file had when it was opened.
  std::uint64_t dimensione() const { return dimensione_; }
  void chiudi() { maniglia_.chiudi(); }
  // Reads exactly n bytes from `posizione`; ErroreFile::accorciato when the
  // file ends before them (it was cut short meanwhile).
  std::error_code leggi(std::uint64_t posizione, char* dati, std::size_t n);

 private:
  Maniglia maniglia_;
  std::uint64_t dimensione_ = 0;
};

// Creates an empty file; never touches one that already exists.
std::error_code crea_file_vuoto(const char* nome);

// Appends `riga` and a line end to the file in one write, first adding a
// line end if the file's last line lacks one, under an exclusive lock and
// synced to disk. On failure the file is left exactly as it was. A file
// that may be written but not read is refused (permission denied): its
// last line's end cannot be looked at.
std::error_code aggiungi_riga(const char* nome, std::string_view riga);

// A new version of a file, written beside it under a temporary name and
// put in its place only when complete. Until then the old file stays as it
// is; the temporary file is removed whatever happens, signals included.
// The temporary file is in the destination's folder, hidden and named
// after it, and no two objects alive at once share one.
// A destination that may not be written (read-only) is never replaced:
// nothing is written then, and ErroreFile::protetto comes back from
// scrivi() and pubblica(); so does the cause when the temporary file
// cannot be made, a path too long to keep for the clean-up after a signal
// (std::errc::filename_too_long) or more objects alive at once than
// kMassimoInsieme (ErroreFile::troppi_temporanei) included.
class FileAtomico {
 public:
  // The clean-up after a signal keeps the temporary files' paths in a
  // table of this many places, which it needs no memory to go through.
  static constexpr int kMassimoInsieme = 8;

  explicit FileAtomico(const char* destinazione);
  ~FileAtomico();
  FileAtomico(const FileAtomico&) = delete;
  FileAtomico& operator=(const FileAtomico&) = delete;

  std::error_code scrivi(const char* dati, std::size_t n);
  // Closes the temporary file and renames it over the destination.
  std::error_code pubblica();

 private:
  enum class Stato {
    rifiutato,   // no temporary file was made: errore_ says why
    aperto,      // the temporary file is open for writing
    chiuso,      // closed; removed with the object unless renamed
    pubblicato,  // renamed over the destination
  };
  // Gives back the place in the clean-up's table, if it holds one.
  void lascia_posto();

  std::string destinazione_;
  std::string temporaneo_;
  Maniglia maniglia_;
  Stato stato_ = Stato::rifiutato;
  std::error_code errore_;
  int posto_ = -1;  // in the clean-up's table
};

// `nome` as an absolute path, for a program started elsewhere (the
// viewer): the working directory's before a relative one, joined as the
// platform joins them.
std::error_code percorso_assoluto(const std::string& nome,
                                  std::string& assoluto);

// Called from the signal handler (on Windows, the console handler's
// thread): removes the temporary file of every FileAtomico alive that has
// not been published. Async-signal-safe.
void rimuovi_temporaneo_dopo_segnale();
