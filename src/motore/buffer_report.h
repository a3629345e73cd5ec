// The report's output: a double buffer and the destinations it writes to.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <system_error>

// Where the report's bytes end up: a file, or memory in the tests.
class Destinazione {
 public:
  virtual ~Destinazione() = default;
  // Writes all n bytes or returns the cause of the failure. A destination
  // may go on reading the bytes after it returns, until its next scrivi()
  // or completa() has returned; until then the caller leaves them as they
  // are.
  virtual std::error_code scrivi(const char* dati, std::size_t n) = 0;
  // Waits until every byte given is written; the cause if a write failed.
  virtual std::error_code completa() { return {}; }
};

// Where a search's report ends up: its bytes written, then, once it is
// complete, put in place (a file over the last report; memory in the
// tests).
class DestinazioneReport : public Destinazione {
 public:
  // Puts the complete report in place; the cause when it cannot be.
  virtual std::error_code pubblica() = 0;
};

// The report's output buffer, written out about a MiB at a time: two
// buffers, one filled while the destination may still be writing the other.
// After the first failed write it writes nothing more, and keeps its cause.
class BufferReport {
 public:
  // The most room riserva() can give at once.
  static constexpr std::size_t kRiservaMassima = std::size_t{128} * 1024;
  // A buffer filled to this many bytes is written out.
  static constexpr std::size_t kSoglia = 1 << 20;

  // `soglia` is kSoglia but in the tests, which have the buffers written
  // out at any point of a report.
  explicit BufferReport(Destinazione& destinazione,
                        std::size_t soglia = kSoglia);
  // Waits for the destination, which may still be reading a buffer.
  ~BufferReport();
  BufferReport(const BufferReport&) = delete;
  BufferReport& operator=(const BufferReport&) = delete;

  // Fixed markup, written as it is.
  void scrivi(std::string_view markup);
  // A value from outside (search text, word, file content), made safe HTML.
  void scrivi_valore(std::string_view valore);
  // Room for n more bytes (n at most kRiservaMassima) at the end of the
  // buffer: the caller writes there, then tells usa() how many it wrote.
  char* riserva(std::size_t n);
  // Past the room reserved, bytes may have been written over memory that is
  // not the buffer's: nothing is safe any more, so the program stops.
  void usa(std::size_t n) {
    if (n > riservati_) riserva_superata(n);
    usati_ += n;
    riservati_ -= n;
  }
  // Writes the buffer out once it is full enough.
  void forse_scarica() {
    if (usati_ >= soglia_) scarica();
  }
  // Writes out what is buffered; the cause of the first failed write.
  std::error_code termina();
  bool ok() const { return !errore_; }

 private:
  void scarica();
  [[noreturn]] void riserva_superata(std::size_t n) const;

  Destinazione& destinazione_;
  std::size_t soglia_;
  std::size_t capienza_;  // the threshold plus the most riserva() gives
  std::unique_ptr<char[]> buffer_;        // the one being filled
  std::unique_ptr<char[]> in_scrittura_;  // the one last handed over
  std::size_t usati_ = 0;
  std::size_t riservati_ = 0;  // room the last riserva() gave, not yet used
  std::error_code errore_;     // of the first write that failed
};
