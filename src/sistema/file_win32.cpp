// The file services' primitives on Windows. Paths go through the wide API,
// so a folder with any name works; the strings file gets Windows line ends
// (CR LF).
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
bool codice_di_sistema_e(std::error_code errore, DWORD codice) {
  return errore.category() == std::system_category() &&
         errore.value() == static_cast<int>(codice);
}

bool percorso_di_cartella(const std::wstring& percorso) {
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
    if (codice_di_sistema_e(errore, ERROR_ACCESS_DENIED) &&
        percorso_di_cartella(percorso))
      return ErroreFile::cartella;
    return errore;
  }
  maniglia = Maniglia(reinterpret_cast<std::intptr_t>(aperto));
  return {};
}

// One call's worth: WriteFile and ReadFile take a DWORD.
DWORD parte(std::size_t n) {
  return n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
}

OVERLAPPED alla_posizione(std::uint64_t posizione) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(posizione);
  o.OffsetHigh = static_cast<DWORD>(posizione >> 32);
  return o;
}

// Appenders lock one byte far beyond any real data, not the data itself:
// Windows locks are mandatory, and locking the lines would make a search
// running at the same time fail to read them.
constexpr std::uint64_t kByteDelLucchetto = std::uint64_t{1} << 62;

}  // namespace

namespace piattaforma {

// A directory cannot be opened this way either: it reads as unreadable.
// Sharing delete lets an editor replace the file while a search reads it;
// the search goes on reading the file it opened.
std::error_code apri_in_lettura(const char* nome, Maniglia& file) {
  return apri_handle(file, in_utf16(nome), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     OPEN_EXISTING);
}

// Sharing delete lets the console handler remove a temporary file while it
// is open.
std::error_code crea_esclusivo(const char* nome, Maniglia& file) {
  return apri_handle(file, in_utf16(nome), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW);
}

// Read access too, for the look at the last byte. Other appenders may hold
// the file open too: the lock, not the sharing mode, keeps them apart.
std::error_code apri_in_aggiunta(const char* nome, Maniglia& file) {
  return apri_handle(file, in_utf16(nome), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
}

// Only a file on a disk is regular here (not a pipe, a console, a device).
std::error_code esamina(const Maniglia& file, std::uint64_t& dimensione) {
  const DWORD tipo = GetFileType(handle(file));
  if (tipo == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
    return errore_di_sistema();
  if (tipo != FILE_TYPE_DISK) return ErroreFile::non_regolare;
  LARGE_INTEGER byte;
  if (!GetFileSizeEx(handle(file), &byte)) return errore_di_sistema();
  if (byte.QuadPart < 0) return ErroreFile::non_regolare;
  dimensione = static_cast<std::uint64_t>(byte.QuadPart);
  return {};
}

std::error_code leggi_a(const Maniglia& file, std::uint64_t posizione,
                        char* dati, std::size_t n, std::size_t& letti) {
  DWORD fatti = 0;
  OVERLAPPED dove = alla_posizione(posizione);
  if (!ReadFile(handle(file), dati, parte(n), &fatti, &dove)) {
    // Reading at or past the end is how a file cut short shows here.
    if (GetLastError() != ERROR_HANDLE_EOF) return errore_di_sistema();
    fatti = 0;
  }
  letti = fatti;
  return {};
}

std::error_code scrivi_parte(const Maniglia& file, const char* dati,
                             std::size_t n, std::size_t& scritti) {
  DWORD fatti = 0;
  if (!WriteFile(handle(file), dati, parte(n), &fatti, nullptr))
    return errore_di_sistema();
  scritti = fatti;
  return {};
}

std::error_code posiziona(const Maniglia& file, std::uint64_t posizione) {
  LARGE_INTEGER dove;
  dove.QuadPart = static_cast<LONGLONG>(posizione);
  if (!SetFilePointerEx(handle(file), dove, nullptr, FILE_BEGIN))
    return errore_di_sistema();
  return {};
}

std::error_code sincronizza(const Maniglia& file) {
  if (!FlushFileBuffers(handle(file))) return errore_di_sistema();
  return {};
}

std::error_code tronca(const Maniglia& file, std::uint64_t dimensione) {
  if (auto errore = posiziona(file, dimensione)) return errore;
  if (!SetEndOfFile(handle(file))) return errore_di_sistema();
  return {};
}

std::error_code blocca(const Maniglia& file) {
  OVERLAPPED lucchetto = alla_posizione(kByteDelLucchetto);
  if (!LockFileEx(handle(file), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lucchetto))
    return errore_di_sistema();
  return {};
}

void sblocca(const Maniglia& file) {
  OVERLAPPED lucchetto = alla_posizione(kByteDelLucchetto);
  (void)UnlockFileEx(handle(file), 0, 1, 0, &lucchetto);
}

std::error_code chiudi(std::intptr_t valore) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): as handle() says.
  if (!CloseHandle(reinterpret_cast<HANDLE>(valore)))
    return errore_di_sistema();
  return {};
}

// Windows keeps a read-only file from a rename over it too; a folder in
// the destination's place is told by the rename.
std::error_code protezione(const char* destinazione) {
  const DWORD attributi = GetFileAttributesW(in_utf16(destinazione).c_str());
  if (attributi != INVALID_FILE_ATTRIBUTES &&
      (attributi & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
      (attributi & FILE_ATTRIBUTE_READONLY) != 0)
    return ErroreFile::protetto;
  return {};
}

std::error_code sostituisci(const char* da, const char* a) {
  const std::wstring destinazione = in_utf16(a);
  if (MoveFileExW(in_utf16(da).c_str(), destinazione.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
    return {};
  std::error_code errore = errore_di_sistema();
  // The move itself refuses a folder, and a file made read-only meanwhile.
  const DWORD attributi = GetFileAttributesW(destinazione.c_str());
  if (codice_di_sistema_e(errore, ERROR_ACCESS_DENIED) &&
      attributi != INVALID_FILE_ATTRIBUTES) {
    if (attributi & FILE_ATTRIBUTE_DIRECTORY) return ErroreFile::cartella;
    if (attributi & FILE_ATTRIBUTE_READONLY) return ErroreFile::protetto;
  }
  return errore;
}

std::error_code rimuovi(const char* nome) {
  if (DeleteFileW(in_utf16(nome).c_str()) == 0) return errore_di_sistema();
  return {};
}

std::uint64_t processo() { return GetCurrentProcessId(); }

const char kSeparatori[] = "/\\:";
const char kACapo[] = "\r\n";

}  // namespace piattaforma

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
    case ERROR_FILE_EXISTS: return std::errc::file_exists;
    case ERROR_WRITE_PROTECT: return std::errc::read_only_file_system;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return std::errc::io_error;
  }
  // The library takes more of Windows' codes for a device's failure.
  if (errore == std::errc::io_error) return std::errc::io_error;
  return std::nullopt;
}

int prenota_posto() { return temporanei.prenota(); }

bool annota_temporaneo(int posto, const std::string& percorso) {
  const std::wstring largo = in_utf16(percorso);
  return temporanei.attiva(posto, largo.c_str(), largo.size());
}

void libera_posto(int posto) { temporanei.libera(posto); }

// A file that cannot be removed (already gone, mostly) leaves the handler
// nothing to do or to tell.
void rimuovi_temporaneo_dopo_segnale() {
  temporanei.rimuovi_pendenti(
      [](const wchar_t* percorso) { DeleteFileW(percorso); });
}
