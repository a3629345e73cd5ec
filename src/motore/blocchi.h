// The strings file read in blocks: the one loop under the word scan, the
// listing and the look back at a long word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>

#include "file.h"

// The strings file's bytes as the search reads them: the file itself
// (SorgenteFile), or memory in the tests.
class Sorgente {
 public:
  virtual ~Sorgente() = default;
  // The bytes the search reads: the size the file had when it was opened,
  // even if it has grown since.
  virtual std::uint64_t dimensione() const = 0;
  // Reads bytes from `posizione` into dati[0..n): at least one of them when
  // n is not 0, possibly fewer than n, and tells how many in `letti`. The
  // cause when they cannot be read; ErroreFile::accorciato when the source
  // ends before them (the file was cut short meanwhile).
  virtual std::error_code leggi(std::uint64_t posizione, char* dati,
                                std::size_t n, std::size_t& letti) = 0;
};

// The strings file open for reading, each read whole.
class SorgenteFile : public Sorgente {
 public:
  explicit SorgenteFile(FileLettura& file) : file_(file) {}
  std::uint64_t dimensione() const override { return file_.dimensione(); }
  std::error_code leggi(std::uint64_t posizione, char* dati, std::size_t n,
                        std::size_t& letti) override {
    letti = 0;
    if (auto errore = file_.leggi(posizione, dati, n)) return errore;
    letti = n;
    return {};
  }

 private:
  FileLettura& file_;
};

// Told after each block how many bytes of the range have been read so far.
using AvanzamentoLettura = std::function<void(std::uint64_t letti)>;

// Reads a file from one offset up to another, a block at a time, into one
// buffer. The bytes a block leaves unused (a UTF-8 sequence or a CR LF cut
// by its end) are carried to the buffer's start, in front of the next
// block, so that memory stays one block whatever the file holds.
class LettoreBlocchi {
 public:
  // Bytes read at once. Blocks of 64 KiB or 1 MiB were measured slower.
  static constexpr std::size_t kBlocco = std::size_t{256} * 1024;
  // The most bytes a block may leave for the next: a UTF-8 sequence, at
  // most four bytes, lacks at least one.
  static constexpr std::size_t kRiportoMassimo = 3;

  // Reads `sorgente` from byte `inizio` up to byte `termine`, `blocco`
  // bytes at a time at most (kBlocco but where memory must stay smaller);
  // `avanzamento` is told after each block how many of those bytes have
  // been read.
  LettoreBlocchi(Sorgente& sorgente, std::uint64_t inizio,
                 std::uint64_t termine, AvanzamentoLettura avanzamento = {},
                 std::size_t blocco = kBlocco);

  // Whether every byte up to `termine` has been read.
  bool finito() const { return posizione_ == termine_; }
  // Reads the next block, up to `blocco` bytes or those left, after the
  // bytes carried. The cause when the source cannot be read or ends before
  // `termine` (the file was cut short meanwhile).
  std::error_code leggi();
  // The bytes carried, then the block last read.
  std::string_view blocco() const { return {buffer_.get(), pieni_}; }
  // Keeps blocco()'s bytes from `usati` on for the start of the next block;
  // without this call nothing is carried. More than kRiportoMassimo would
  // not fit: a fault of the caller, which stops the program.
  void riporta(std::size_t usati);

 private:
  [[noreturn]] static void riporto_eccessivo(std::size_t riporto);

  Sorgente& sorgente_;
  std::uint64_t inizio_;
  std::uint64_t posizione_;  // where the next block starts
  std::uint64_t termine_;
  AvanzamentoLettura avanzamento_;
  std::size_t blocco_;
  std::unique_ptr<char[]> buffer_;
  std::size_t riporto_ = 0;  // bytes at the buffer's start, carried
  std::size_t pieni_ = 0;    // the bytes of blocco()
};
