// File services on Windows. Paths go through the wide API, so a folder with
// any name works; the strings file gets Windows line ends (CR LF).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <utility>

#include "file.h"
#include "file_interno.h"
#include "utf16_win32.h"

namespace {

// The temporary files the console handler must remove; it runs on a
// thread of its own. MAX_PATH counts the terminator, as the table does: a
// longer relative path no call would take anyway.
TemporaneiPendenti<wchar_t, MAX_PATH, FileAtomico::kMassimoInsieme> temporanei;

// The cause of the call that has just failed. A missing file is told as
// the portable cause, whatever the library knows of Windows' codes.
std::error_code errore_di_sistema() {
  const DWORD codice = GetLastError();
  if (codice == ERROR_FILE_NOT_FOUND || codice == ERROR_PATH_NOT_FOUND)
    return std::make_error_code(std::errc::no_such_file_or_directory);
  return {static_cast<int>(codice), std::system_category()};
}

// Whether a failure is Windows' error `codice`.
bool e_codice(std::error_code errore, DWORD codice) {
  return errore.category() == std::system_category() &&
         errore.value() == static_cast<int>(codice);
}

bool e_cartella(const std::wstring& percorso) {
  const DWORD attributi = GetFileAttributesW(percorso.c_str());
  return attributi != INVALID_FILE_ATTRIBUTES &&
         (attributi & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The HANDLE that Maniglia keeps as an integer, as a descriptor on POSIX.
// The integer-to-pointer check does not apply: a HANDLE is opaque, never
// dereferenced, and comes back as the very value that went in.
HANDLE handle(const Maniglia& maniglia) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<HANDLE>(maniglia.valore());
}

// Opens with CreateFileW under an owner; the cause when that fails.
std::error_code apri_handle(Maniglia& maniglia, const std::wstring& percorso,
                            DWORD accesso, DWORD condivisione,
                            DWORD disposizione) {
  HANDLE aperto = CreateFileW(percorso.c_str(), accesso, condivisione, nullptr,
                              disposizione, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (aperto == INVALID_HANDLE_VALUE) {
    std::error_code errore = errore_di_sistema();
    // Windows refuses to open a directory as a file with access denied.
    if (e_codice(errore, ERROR_ACCESS_DENIED) && e_cartella(percorso))
      return GuastoFile::cartella;
    return errore;
  }
  maniglia = Maniglia(reinterpret_cast<std::intptr_t>(aperto));
  return {};
}

// Writes all n bytes at the file's place, going on after a short write;
// the cause of the failure that stops it, the bytes before it written.
std::error_code scrivi_per_intero(const Maniglia& file, const char* dati,
                                  std::size_t n) {
  while (n > 0) {
    DWORD parte = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    DWORD scritti = 0;
    if (!WriteFile(handle(file), dati, parte, &scritti, nullptr))
      return errore_di_sistema();
    if (scritti == 0) return std::make_error_code(std::errc::io_error);
    dati += scritti;
    n -= scritti;
  }
  return {};
}

OVERLAPPED alla_posizione(std::uint64_t posizione) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(posizione);
  o.OffsetHigh = static_cast<DWORD>(posizione >> 32);
  return o;
}

// Reads exactly n bytes from `posizione`; GuastoFile::accorciato when the
// file ends before them.
std::error_code leggi_per_intero(const Maniglia& file, std::uint64_t posizione,
                                 char* dati, std::size_t n) {
  while (n > 0) {
    DWORD parte = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    DWORD letti = 0;
    OVERLAPPED dove = alla_posizione(posizione);
    if (!ReadFile(handle(file), dati, parte, &letti, &dove)) {
      // Reading at or past the end is how a file cut short shows here.
      if (GetLastError() == ERROR_HANDLE_EOF) return GuastoFile::accorciato;
      return errore_di_sistema();
    }
    if (letti == 0) return GuastoFile::accorciato;
    dati += letti;
    n -= letti;
    posizione += letti;
  }
  return {};
}

// GuastoFile::non_regolare unless the file is one on a disk (not a pipe,
// a console, a device); the cause when Windows cannot tell.
std::error_code su_disco(const Maniglia& file) {
  const DWORD tipo = GetFileType(handle(file));
  if (tipo == FILE_TYPE_DISK) return {};
  if (tipo == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
    return errore_di_sistema();
  return GuastoFile::non_regolare;
}

// Moves the file's place to `posizione` bytes from its start.
std::error_code vai_a(const Maniglia& file, std::uint64_t posizione) {
  LARGE_INTEGER dove;
  dove.QuadPart = static_cast<LONGLONG>(posizione);
  if (!SetFilePointerEx(handle(file), dove, nullptr, FILE_BEGIN))
    return errore_di_sistema();
  return {};
}

// Appenders lock one byte far beyond any real data, not the data itself:
// Windows locks are mandatory, and locking the lines would make a search
// running at the same time fail to read them.
constexpr std::uint64_t kByteDelBlocco = std::uint64_t{1} << 62;

}  // namespace

// ERROR_DISK_QUOTA_EXCEEDED, which mingw's headers lack.
constexpr int kQuotaDelDiscoSuperata = 1295;

// Windows' codes for the causes the program has words for. std::errc's
// values are the C library's errno, which only the program's own code
// gives (a write that wrote nothing is std::errc::io_error); none is
// negative, as kQuotaSuperata is here.
std::optional<std::errc> causa_portabile(std::error_code errore) {
  if (errore.category() == std::generic_category()) {
    if (errore.value() < 0) return std::nullopt;
    return static_cast<std::errc>(errore.value());
  }
  if (errore.category() != std::system_category()) return std::nullopt;
  switch (errore.value()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::errc::no_space_on_device;
    case kQuotaDelDiscoSuperata: return kQuotaSuperata;
    case ERROR_ACCESS_DENIED: return std::errc::permission_denied;
    case ERROR_WRITE_PROTECT: return std::errc::read_only_file_system;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return std::errc::io_error;
  }
  // The library takes more of Windows' codes for a device's failure.
  if (errore == std::errc::io_error) return std::errc::io_error;
  return std::nullopt;
}

std::error_code Maniglia::chiudi() {
  if (!aperta()) return {};
  HANDLE maniglia = handle(*this);
  valore_ = kNessuna;
  if (!CloseHandle(maniglia)) return errore_di_sistema();
  return {};
}

std::error_code FileLettura::apri(const char* nome) {
  Maniglia nuova;
  // A directory cannot be opened this way either: it reads as unreadable.
  // Sharing delete lets an editor replace the file while a search reads
  // it; the search goes on reading the file it opened.
  if (auto errore =
          apri_handle(nuova, in_utf16(nome), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      OPEN_EXISTING))
    return errore;
  if (auto errore = su_disco(nuova)) return errore;
  LARGE_INTEGER dimensione;
  if (!GetFileSizeEx(handle(nuova), &dimensione)) return errore_di_sistema();
  if (dimensione.QuadPart < 0) return GuastoFile::non_regolare;
  maniglia_ = std::move(nuova);
  dimensione_ = static_cast<std::uint64_t>(dimensione.QuadPart);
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
          apri_handle(file, in_utf16(nome), GENERIC_WRITE, 0, CREATE_NEW))
    return errore;
  return file.chiudi();
}

std::error_code aggiungi_riga(const char* nome, std::string_view riga) {
  // Read access too, for the look at the last byte. Other appenders may
  // hold the file open too: the lock below, not the sharing mode, keeps
  // them apart.
  Maniglia file;
  std::error_code errore =
      apri_handle(file, in_utf16(nome), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
  if (!errore) errore = su_disco(file);
  if (errore) return errore;

  // Another appender must not slip in between the look at the last byte
  // and the write. A failure to lock is let go: a file system without
  // locks still gets the append, in one write; only an appender at that
  // very moment could then add a missing line end too, an empty line.
  OVERLAPPED blocco = alla_posizione(kByteDelBlocco);
  bool bloccato =
      LockFileEx(handle(file), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &blocco) != 0;

  LARGE_INTEGER dimensione;
  if (!GetFileSizeEx(handle(file), &dimensione)) {
    errore = errore_di_sistema();
  } else {
    auto fine = static_cast<std::uint64_t>(dimensione.QuadPart);
    std::string dati;
    dati.reserve(riga.size() + 4);
    if (fine > 0) {
      char ultimo = 0;
      errore = leggi_per_intero(file, fine - 1, &ultimo, 1);
      // A file edited by hand may end its last line without a line end, or
      // with half of one.
      if (ultimo == '\r')
        dati += '\n';
      else if (ultimo != '\n')
        dati += "\r\n";
    }
    dati += riga;
    dati += "\r\n";

    if (!errore) errore = vai_a(file, fine);
    if (!errore) {
      errore = scrivi_per_intero(file, dati.data(), dati.size());
      if (!errore && !FlushFileBuffers(handle(file)))
        errore = errore_di_sistema();
      if (errore) {
        // Cut back whatever part of the line reached the file. Should that
        // fail too, the failure that stopped the line is still the one
        // told: it says why the string is not stored.
        if (!vai_a(file, fine)) SetEndOfFile(handle(file));
      }
    }
  }
  // A failure to unlock is let go: closing the file, next, unlocks it.
  if (bloccato) {
    OVERLAPPED sblocco = alla_posizione(kByteDelBlocco);
    UnlockFileEx(handle(file), 0, 1, 0, &sblocco);
  }
  // The line is on disk now (or cut back); an error from closing cannot
  // change that.
  return errore;
}

FileAtomico::FileAtomico(const char* destinazione)
    : destinazione_(destinazione) {
  posto_ = temporanei.prenota();
  if (posto_ < 0) {
    errore_ = GuastoFile::troppi_temporanei;
    return;
  }
  temporaneo_ =
      nome_temporaneo(destinazione_, "/\\:", GetCurrentProcessId(), posto_);
  std::wstring percorso = in_utf16(temporaneo_);
  // Known to the console handler before the file exists, so that an
  // interrupt in between still finds it.
  if (!temporanei.attiva(posto_, percorso.c_str(), percorso.size())) {
    errore_ = std::make_error_code(std::errc::filename_too_long);
    lascia_posto();
    return;
  }
  for (int tentativo = 0; tentativo < 2; ++tentativo) {
    // Sharing delete lets the console handler remove it while it is open.
    errore_ = apri_handle(maniglia_, percorso, GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW);
    // A leftover of an earlier process that had our id and our place in
    // the table (ended before it could clean up): it is ours to remove.
    if (!e_codice(errore_, ERROR_FILE_EXISTS)) break;
    if (!DeleteFileW(percorso.c_str())) {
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
    DeleteFileW(in_utf16(temporaneo_).c_str());
  lascia_posto();
}

void FileAtomico::lascia_posto() {
  if (posto_ >= 0) temporanei.libera(std::exchange(posto_, -1));
}

// The report is written as the same bytes as on every platform (LF line
// ends); browsers read either.
std::error_code FileAtomico::scrivi(const char* dati, std::size_t n) {
  if (stato_ != Stato::aperto) return errore_ ? errore_ : GuastoFile::chiuso;
  return scrivi_per_intero(maniglia_, dati, n);
}

std::error_code FileAtomico::pubblica() {
  if (stato_ != Stato::aperto) return errore_ ? errore_ : GuastoFile::chiuso;
  // On disk before it takes the old report's name, so that a crash leaves
  // one report or the other, never an empty one.
  std::error_code errore;
  if (!FlushFileBuffers(handle(maniglia_))) errore = errore_di_sistema();
  stato_ = Stato::chiuso;
  std::error_code chiusura = maniglia_.chiudi();
  if (errore) return errore;
  if (chiusura) return chiusura;
  const std::wstring destinazione = in_utf16(destinazione_);
  if (MoveFileExW(in_utf16(temporaneo_).c_str(), destinazione.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    errore = errore_di_sistema();
    // A report its owner made read-only is refused by the move itself.
    const DWORD attributi = GetFileAttributesW(destinazione.c_str());
    if (e_codice(errore, ERROR_ACCESS_DENIED) &&
        attributi != INVALID_FILE_ATTRIBUTES) {
      if (attributi & FILE_ATTRIBUTE_DIRECTORY) return GuastoFile::cartella;
      if (attributi & FILE_ATTRIBUTE_READONLY) return GuastoFile::protetto;
    }
    return errore;
  }
  stato_ = Stato::pubblicato;
  lascia_posto();
  return {};
}

// A file that cannot be removed (already gone, mostly) leaves the handler
// nothing to do or to tell.
void rimuovi_temporaneo_dopo_segnale() {
  temporanei.rimuovi_pendenti(
      [](const wchar_t* percorso) { DeleteFileW(percorso); });
}
