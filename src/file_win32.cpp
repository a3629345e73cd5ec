// File services on Windows. Paths go through the wide API, so a folder with
// any name works; the strings file gets Windows line ends (CR LF).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <utility>

#include "file.h"
#include "utf16_win32.h"

namespace {

// The temporary file the console handler must remove, if any. The handler
// runs on a thread of its own, hence the atomic flag.
wchar_t temporaneo_pendente[MAX_PATH];
std::atomic<bool> temporaneo_attivo{false};

bool scrivi_tutto(HANDLE maniglia, const char* dati, std::size_t n,
                  OVERLAPPED* posizione) {
  while (n > 0) {
    DWORD parte = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    DWORD scritti = 0;
    if (!WriteFile(maniglia, dati, parte, &scritti, posizione) || scritti == 0)
      return false;
    if (posizione != nullptr) {
      ULARGE_INTEGER p;
      p.LowPart = posizione->Offset;
      p.HighPart = posizione->OffsetHigh;
      p.QuadPart += scritti;
      posizione->Offset = p.LowPart;
      posizione->OffsetHigh = p.HighPart;
    }
    dati += scritti;
    n -= scritti;
  }
  return true;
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
constexpr std::uint64_t kByteDelBlocco = std::uint64_t{1} << 62;

}  // namespace

Apertura FileLettura::apri(const char* nome) {
  // A directory cannot be opened this way either: it reads as unreadable.
  // Sharing delete lets an editor replace the file while a search reads
  // it; the search goes on reading the file it opened.
  HANDLE maniglia = CreateFileW(
      in_utf16(nome).c_str(), GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (maniglia == INVALID_HANDLE_VALUE) {
    DWORD errore = GetLastError();
    return errore == ERROR_FILE_NOT_FOUND || errore == ERROR_PATH_NOT_FOUND
               ? Apertura::mancante
               : Apertura::illeggibile;
  }
  LARGE_INTEGER dimensione;
  if (GetFileType(maniglia) != FILE_TYPE_DISK ||
      !GetFileSizeEx(maniglia, &dimensione) || dimensione.QuadPart < 0) {
    CloseHandle(maniglia);
    return Apertura::illeggibile;
  }
  chiudi();
  maniglia_ = reinterpret_cast<std::intptr_t>(maniglia);
  dimensione_ = static_cast<std::uint64_t>(dimensione.QuadPart);
  return Apertura::riuscita;
}

FileLettura::~FileLettura() { chiudi(); }

void FileLettura::chiudi() {
  if (maniglia_ != kChiuso) CloseHandle(reinterpret_cast<HANDLE>(maniglia_));
  maniglia_ = kChiuso;
}

bool FileLettura::leggi(std::uint64_t posizione, char* dati, std::size_t n) {
  if (maniglia_ == kChiuso) return false;
  while (n > 0) {
    DWORD parte = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    DWORD letti = 0;
    OVERLAPPED dove = alla_posizione(posizione);
    if (!ReadFile(reinterpret_cast<HANDLE>(maniglia_), dati, parte, &letti,
                  &dove) ||
        letti == 0)
      return false;
    dati += letti;
    n -= letti;
    posizione += letti;
  }
  return true;
}

bool crea_file_vuoto(const char* nome) {
  HANDLE maniglia = CreateFileW(in_utf16(nome).c_str(), GENERIC_WRITE, 0,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
  if (maniglia == INVALID_HANDLE_VALUE) return false;
  return CloseHandle(maniglia) != 0;
}

bool aggiungi_riga(const char* nome, std::string_view riga) {
  std::wstring percorso = in_utf16(nome);
  // Read access is only needed to look at the last byte.
  bool leggibile = true;
  // Other appenders may hold the file open too: the lock below, not the
  // sharing mode, keeps them apart.
  const DWORD condivisione = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE maniglia = CreateFileW(percorso.c_str(), GENERIC_READ | GENERIC_WRITE,
                                condivisione, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (maniglia == INVALID_HANDLE_VALUE &&
      GetLastError() == ERROR_ACCESS_DENIED) {
    leggibile = false;
    maniglia = CreateFileW(percorso.c_str(), GENERIC_WRITE, condivisione,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  }
  if (maniglia == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(maniglia) != FILE_TYPE_DISK) {
    CloseHandle(maniglia);
    return false;
  }

  // Another appender must not slip in between the look at the last byte
  // and the write. A file system without locks still gets the append.
  OVERLAPPED blocco = alla_posizione(kByteDelBlocco);
  bool bloccato =
      LockFileEx(maniglia, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &blocco) != 0;

  bool riuscito = false;
  LARGE_INTEGER dimensione;
  if (GetFileSizeEx(maniglia, &dimensione)) {
    std::uint64_t fine = static_cast<std::uint64_t>(dimensione.QuadPart);
    std::string dati;
    dati.reserve(riga.size() + 4);
    bool letto = true;
    if (leggibile && fine > 0) {
      char ultimo = 0;
      DWORD n = 0;
      OVERLAPPED dove = alla_posizione(fine - 1);
      letto = ReadFile(maniglia, &ultimo, 1, &n, &dove) && n == 1;
      // A file edited by hand may end its last line without a line end, or
      // with half of one.
      if (ultimo == '\r') dati += '\n';
      else if (ultimo != '\n') dati += "\r\n";
    }
    dati += riga;
    dati += "\r\n";

    OVERLAPPED dove = alla_posizione(fine);
    riuscito = letto && scrivi_tutto(maniglia, dati.data(), dati.size(), &dove) &&
               FlushFileBuffers(maniglia);
    if (!riuscito && letto) {
      // Cut back whatever part of the line reached the file.
      LARGE_INTEGER prima;
      prima.QuadPart = dimensione.QuadPart;
      if (SetFilePointerEx(maniglia, prima, nullptr, FILE_BEGIN))
        SetEndOfFile(maniglia);
    }
  }
  if (bloccato) {
    OVERLAPPED sblocco = alla_posizione(kByteDelBlocco);
    UnlockFileEx(maniglia, 0, 1, 0, &sblocco);
  }
  // The line is on disk now (or cut back); an error from closing cannot
  // change that.
  CloseHandle(maniglia);
  return riuscito;
}

FileAtomico::FileAtomico(const char* destinazione)
    : destinazione_(destinazione),
      temporaneo_("." + destinazione_ + ".tmp-" +
                  std::to_string(GetCurrentProcessId())) {
  std::wstring percorso = in_utf16(temporaneo_);
  // Known to the console handler before the file exists, so that an
  // interrupt in between still finds it.
  if (percorso.size() < MAX_PATH) {
    std::wmemcpy(temporaneo_pendente, percorso.c_str(), percorso.size() + 1);
    temporaneo_attivo = true;
  }
  HANDLE maniglia = INVALID_HANDLE_VALUE;
  for (int tentativo = 0;
       tentativo < 2 && maniglia == INVALID_HANDLE_VALUE; ++tentativo) {
    // Sharing delete lets the console handler remove it while it is open.
    maniglia = CreateFileW(percorso.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A leftover of an earlier process that had our id (ended before it
    // could clean up): it is ours to remove.
    if (maniglia == INVALID_HANDLE_VALUE &&
        GetLastError() == ERROR_FILE_EXISTS)
      DeleteFileW(percorso.c_str());
  }
  if (maniglia == INVALID_HANDLE_VALUE) {
    temporaneo_attivo = false;
    return;
  }
  maniglia_ = reinterpret_cast<std::intptr_t>(maniglia);
}

FileAtomico::~FileAtomico() {
  if (maniglia_ >= 0) CloseHandle(reinterpret_cast<HANDLE>(maniglia_));
  if (!pubblicato_ && maniglia_ != -1)
    DeleteFileW(in_utf16(temporaneo_).c_str());
  temporaneo_attivo = false;
}

bool FileAtomico::aperto() const { return maniglia_ >= 0; }

// The report is written as the same bytes as on every platform (LF line
// ends); browsers read either.
bool FileAtomico::scrivi(const char* dati, std::size_t n) {
  return aperto() &&
         scrivi_tutto(reinterpret_cast<HANDLE>(maniglia_), dati, n, nullptr);
}

bool FileAtomico::pubblica() {
  if (!aperto()) return false;
  HANDLE maniglia = reinterpret_cast<HANDLE>(maniglia_);
  // On disk before it takes the old report's name, so that a crash leaves
  // one report or the other, never an empty one.
  bool scritto = FlushFileBuffers(maniglia) != 0;
  bool chiuso = CloseHandle(maniglia) != 0;
  maniglia_ = -2;  // closed, not yet removed
  if (!scritto || !chiuso) return false;
  if (!MoveFileExW(in_utf16(temporaneo_).c_str(),
                   in_utf16(destinazione_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return false;
  pubblicato_ = true;
  temporaneo_attivo = false;
  return true;
}

void rimuovi_temporaneo_dopo_segnale() {
  if (temporaneo_attivo) DeleteFileW(temporaneo_pendente);
}
