// File services the commands need beyond the standard streams: telling a
// missing file from an unreadable one, whole appends, exclusive creation
// and replacing a file in one step. One implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum class Apertura { riuscita, mancante, illeggibile };

// A regular file open for reading, read at offsets the caller gives: the
// passes of one search over it, and the look back at a long word, share
// one handle and never move each other's place.
class FileLettura {
 public:
  FileLettura() = default;
  ~FileLettura();
  FileLettura(const FileLettura&) = delete;
  FileLettura& operator=(const FileLettura&) = delete;

  // A file that exists but cannot be read (no permission, a directory, or
  // not a regular file: a FIFO, a device, a socket) is told apart from a
  // missing one, at once: nothing is waited on.
  Apertura apri(const char* nome);
  // The size in bytes the file had when it was opened.
  std::uint64_t dimensione() const { return dimensione_; }
  void chiudi();
  // Reads exactly n bytes from `posizione`; false on a read error or when
  // the file ends before them (it was cut short meanwhile).
  bool leggi(std::uint64_t posizione, char* dati, std::size_t n);

 private:
  static constexpr std::intptr_t kChiuso = -1;
  std::intptr_t maniglia_ = kChiuso;
  std::uint64_t dimensione_ = 0;
};

// Creates an empty file; never touches one that already exists.
bool crea_file_vuoto(const char* nome);

// Appends `riga` and a line end to the file in one write, first adding a
// line end if the file's last line lacks one, under an exclusive lock and
// synced to disk. On failure the file is left exactly as it was.
bool aggiungi_riga(const char* nome, std::string_view riga);

// A new version of a file, written beside it under a temporary name and
// put in its place only when complete. Until then the old file stays as it
// is; the temporary file is removed whatever happens, signals included.
// A destination that may not be written (read-only) is never replaced:
// the object is then not aperto().
class FileAtomico {
 public:
  explicit FileAtomico(const char* destinazione);
  ~FileAtomico();
  FileAtomico(const FileAtomico&) = delete;
  FileAtomico& operator=(const FileAtomico&) = delete;

  bool aperto() const;
  bool scrivi(const char* dati, std::size_t n);
  // Closes the temporary file and renames it over the destination.
  bool pubblica();

 private:
  std::string destinazione_;
  std::string temporaneo_;
  std::intptr_t maniglia_ = -1;
  bool pubblicato_ = false;
};

// Called from the signal handler: removes a temporary file still pending.
// Async-signal-safe.
void rimuovi_temporaneo_dopo_segnale();
