// The search report, indexs.html: its markup, its hit rows and the listing
// of the strings file's content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* NOME_REPORT = "indexs.html";
// Where the report's first button leads.
inline constexpr const char* INDIRIZZO_BLOG = "https://dorvikap.example.org/";

// Where the report's bytes end up: a file, or memory in the tests.
class Destinazione {
 public:
  virtual ~Destinazione() = default;
  // Writes all n bytes or returns false.
  virtual bool scrivi(const char* dati, std::size_t n) = 0;
};

class DestinazioneMemoria : public Destinazione {
 public:
  bool scrivi(const char* dati, std::size_t n) override {
    testo.append(dati, n);
    return true;
  }
  std::string testo;
};

// Buffered writer of the report. After the first failed write it writes
// nothing more and ok() stays false.
class Report {
 public:
  explicit Report(Destinazione& destinazione);
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Fixed markup, written as it is.
  void scrivi(std::string_view markup);
  // A value from outside (search text, word, file content), made safe HTML.
  void scrivi_valore(std::string_view valore);
  // Room for at least n more bytes at the end of the buffer; the caller
  // appends to buffer() directly, then calls forse_scarica().
  std::string& buffer() { return buffer_; }
  void forse_scarica() {
    if (buffer_.size() >= kSoglia) scarica();
  }
  // Writes out what is buffered; true when every write succeeded.
  bool termina();
  bool ok() const { return ok_; }

 private:
  static constexpr std::size_t kSoglia = 1 << 20;
  void scarica();

  Destinazione& destinazione_;
  std::string buffer_;
  bool ok_ = true;
};

// Head of the document, up to the heading row of the hit table.
void scrivi_testa(Report& report, std::string_view testo);
// One row for a word that contains the search text.
void scrivi_riga_trovata(Report& report, std::string_view parola);
// Both summaries, the content button and the opening of the hidden table.
void scrivi_riepilogo(Report& report, std::string_view testo,
                      std::uint64_t esatte, std::uint64_t sottostringhe);
// Closing tags; nothing follows them.
void scrivi_chiusura(Report& report);

// Turns the strings file's bytes, fed in blocks, into the content rows:
// one row per line, the line and its LF in the cell (CR LF read as LF).
class ElencoContenuto {
 public:
  explicit ElencoContenuto(Report& report) : report_(report) {}
  // Writes the rows for p[0..n) and returns how many bytes it used. Unless
  // `ultimo` is set, it may leave up to 3 bytes at the end (a CR or a cut
  // UTF-8 sequence) that the caller must feed again in front of the next
  // block; with `ultimo` it uses everything and closes the last row.
  std::size_t blocco(const char* p, std::size_t n, bool ultimo);

 private:
  Report& report_;
  bool in_riga_ = false;
};

// Writes the content rows of the strings file into the report; false when
// the file cannot be opened or read.
bool copia_contenuto(Report& report);

// Writes the whole tail of the report (summaries, listing, closing tags);
// false when the listing could not be read.
bool scrivi_coda(Report& report, std::string_view testo, std::uint64_t esatte,
                 std::uint64_t sottostringhe);

// Menu command "v": opens the last report, or says there is none.
void visualizza_ultima_ricerca();
