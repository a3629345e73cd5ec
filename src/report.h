// The search report, indexs.html: its markup, its hit rows and the listing
// of the strings file's content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "file.h"
#include "vettori.h"

inline constexpr const char* NOME_REPORT = "indexs.html";
// Where the report's first button leads.
inline constexpr const char* INDIRIZZO_BLOG = "https://dorvikap.example.org/";

// Where the report's bytes end up: a file, or memory in the tests.
class Destinazione {
 public:
  virtual ~Destinazione() = default;
  // Writes all n bytes or returns false. A destination may go on reading
  // the bytes after it returns, until its next scrivi() or completa() has
  // returned; until then the caller leaves them as they are.
  virtual bool scrivi(const char* dati, std::size_t n) = 0;
  // Waits until every byte given is written; false if any write failed.
  virtual bool completa() { return true; }
};

class DestinazioneMemoria : public Destinazione {
 public:
  bool scrivi(const char* dati, std::size_t n) override {
    testo.append(dati, n);
    return true;
  }
  std::string testo;
};

// Buffered writer of the report, written out about a MiB at a time. It
// fills one buffer while the destination may still be writing the other.
// After the first failed write it writes nothing more and ok() stays false.
class Report {
 public:
  // The most room riserva() can give at once.
  static constexpr std::size_t kRiservaMassima = 128 * 1024;
  // A buffer filled to this many bytes is written out.
  static constexpr std::size_t kSoglia = 1 << 20;

  explicit Report(Destinazione& destinazione);
  // Waits for the destination, which may still be reading a buffer.
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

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
    if (usati_ >= kSoglia) scarica();
  }
  // Writes out what is buffered; true when every write succeeded.
  bool termina();
  bool ok() const { return ok_; }

 private:
  static constexpr std::size_t kCapienza = kSoglia + kRiservaMassima;
  void scarica();
  [[noreturn]] void riserva_superata(std::size_t n) const;

  Destinazione& destinazione_;
  std::unique_ptr<char[]> buffer_;       // the one being filled
  std::unique_ptr<char[]> in_scrittura_;  // the one last handed over
  std::size_t usati_ = 0;
  std::size_t riservati_ = 0;  // room the last riserva() gave, not yet used
  bool ok_ = true;
};

// Head of the document, up to the heading row of the hit table.
void scrivi_testa(Report& report, std::string_view testo);
// One row for a word that contains the search text.
void scrivi_riga_trovata(Report& report, std::string_view parola);
// The same row for a word too long to hold, read back from the strings
// file: `lunghezza` bytes from `inizio`. False when they cannot be read.
bool scrivi_riga_trovata(Report& report, FileLettura& file,
                         std::uint64_t inizio, std::uint64_t lunghezza);
// Both summaries, the content button and the opening of the hidden table.
void scrivi_riepilogo(Report& report, std::string_view testo,
                      std::uint64_t esatte, std::uint64_t sottostringhe);
// Closing tags; nothing follows them.
void scrivi_chiusura(Report& report);

// Turns the strings file's bytes, fed in blocks, into the content rows:
// one row per line, the line and its LF in the cell (CR LF read as LF).
class ElencoContenuto {
 public:
  explicit ElencoContenuto(Report& report,
                           Variante variante = kVarianteMigliore);
  // Writes the rows for p[0..n) and returns how many bytes it used. Unless
  // `ultimo` is set, it may leave up to 3 bytes at the end (a CR or a cut
  // UTF-8 sequence) that the caller must feed again in front of the next
  // block; with `ultimo` it uses everything and closes the last row.
  std::size_t blocco(const char* p, std::size_t n, bool ultimo);

 private:
  // Writes the output of the byte p[i], which is not plain, at o and
  // moves both on; false when the byte must wait for the next block.
  bool speciale(const unsigned char* p, std::size_t& i, std::size_t n,
                char*& o, bool ultimo);

  Report& report_;
  Variante variante_;
  bool in_riga_ = false;
};

// Told after each block read how many bytes of the strings file have been
// read so far.
using Letti = std::function<void(std::uint64_t letti)>;

// Writes the content rows of the strings file, open in `file`, into the
// report: its first `dimensione` bytes, the ones the scan counted, even if
// the file has grown since. False when they cannot be read.
bool copia_contenuto(Report& report, FileLettura& file,
                     std::uint64_t dimensione, const Letti& letti = {});

// Writes the whole tail of the report (summaries, listing, closing tags);
// false when the listing could not be read.
bool scrivi_coda(Report& report, std::string_view testo, std::uint64_t esatte,
                 std::uint64_t sottostringhe, FileLettura& file,
                 std::uint64_t dimensione, const Letti& letti = {});
