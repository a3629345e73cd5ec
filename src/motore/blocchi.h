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

// Told after each block read how many bytes of the file have been read so
// far.
using Letti = std::function<void(std::uint64_t letti)>;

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

  // Reads `file` from byte `inizio` up to byte `fine`, `blocco` bytes at a
  // time (kBlocco but where memory must stay smaller); `letti` is told
  // after each block how many of those bytes have been read.
  LettoreBlocchi(FileLettura& file, std::uint64_t inizio, std::uint64_t fine,
                 Letti letti = {}, std::size_t blocco = kBlocco);

  // Whether every byte up to `fine` has been read.
  bool finito() const { return posizione_ == fine_; }
  // Reads the next block, `blocco` bytes or those left, after the bytes
  // carried. The cause when the file cannot be read or ends before `fine`
  // (it was cut short meanwhile).
  std::error_code leggi();
  // The bytes carried, then the block last read.
  std::string_view blocco() const { return {buffer_.get(), pieni_}; }
  // Keeps blocco()'s bytes from `usati` on for the start of the next block;
  // without this call nothing is carried. More than kRiportoMassimo would
  // not fit: a fault of the caller, which stops the program.
  void riporta(std::size_t usati);

 private:
  [[noreturn]] static void riporto_eccessivo(std::size_t riporto);

  FileLettura& file_;
  std::uint64_t inizio_;
  std::uint64_t posizione_;  // where the next block starts
  std::uint64_t fine_;
  Letti letti_;
  std::size_t blocco_;
  std::unique_ptr<char[]> buffer_;
  std::size_t riporto_ = 0;  // bytes at the buffer's start, carried
  std::size_t pieni_ = 0;    // the bytes of blocco()
};
