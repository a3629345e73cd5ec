// The word scan: cuts the strings file into words and classifies each one
// against the search text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "blocchi.h"
#include "cercatore.h"
#include "file.h"
#include "vettoriale.h"

// True when `testo` occurs anywhere in `parola`.
bool ricerca_sottostringa(std::string_view testo, std::string_view parola);

// A word that contains the search text, and where it lies in the file.
struct ParolaTrovata {
  // The word's bytes; empty for a word too long to be held in memory,
  // which is then read back from the file at `inizio` (words are never
  // empty).
  std::string_view testo;
  std::uint64_t inizio = 0;
  std::uint64_t lunghezza = 0;
};

// Words are the bytes between separators: space and line feed, where a CR
// right before a line feed belongs to the line end. A word equal to the text
// is counted as exact; a longer word that contains it is a hit: counted and
// handed to `trovata`, in file order. The file is fed in blocks of any size,
// and memory stays bounded whatever the file holds: of a word cut by a
// block's end, at most kParolaTenuta bytes (or the text's length) are held;
// of a longer one only its place, its length, and the last bytes needed to
// find the text across the next block's start.
class Scansione {
 public:
  using Trovata = std::function<void(const ParolaTrovata& parola)>;
  // Also the block size in which a longer word is read back for its row.
  static constexpr std::size_t kParolaTenuta = std::size_t{64} * 1024;

  Scansione(std::string testo, Trovata trovata,
            Variante variante = kVarianteMigliore);

  void blocco(const char* dati, std::size_t n);
  // No block follows: the end of the file also ends its last word.
  void nessun_altro_blocco();

  std::uint64_t esatte() const { return esatte_; }
  std::uint64_t sottostringhe() const { return sottostringhe_; }

 private:
  // Counts a word that holds the text: equal to it when as long, else a
  // hit handed to trovata_ (`parola` empty for a word too long to hold).
  void conta(std::string_view parola, std::uint64_t inizio,
             std::uint64_t lunghezza);
  // Counts the word at `inizio` if it holds the text.
  void classifica(std::string_view parola, std::uint64_t inizio);
  // Scans whole words: `dati` starts at a word's start, at `base` in the
  // file, and ends with a separator.
  void esamina(const char* dati, std::size_t n, std::uint64_t base);
  // The word cut by a block's end goes on with dati[0..n).
  void prosegui(const char* dati, std::size_t n);
  // Looks for the text in more bytes of a word too long to hold.
  void cerca_nella_lunga(std::string_view nuovi);
  // A separator ends the word cut by the last block's end.
  void chiudi_aperta(bool da_a_capo);

  std::string testo_;
  Trovata trovata_;
  Cercatore cercatore_;
  bool testo_con_separatore_;
  std::size_t tenuta_;       // the most bytes of an open word held
  std::uint64_t letti_ = 0;  // bytes fed before the current block

  // The word cut by the end of the last block, if any (length not 0).
  std::uint64_t aperta_inizio_ = 0;
  std::uint64_t aperta_lunghezza_ = 0;
  std::string aperta_;           // its bytes, while it is not too long
  bool lunga_ = false;           // too long: only what follows is kept
  bool lunga_trovata_ = false;   // the text is in it
  bool finisce_con_cr_ = false;  // a LF next would make that CR a line end
  std::string coda_;             // its last bytes that the text may begin in

  std::uint64_t esatte_ = 0;
  std::uint64_t sottostringhe_ = 0;
};

// Feeds the strings file's first `dimensione` bytes to the scan, then ends
// it; the cause of a read error, or of the file cut short meanwhile.
std::error_code scansiona_file(Scansione& scansione, Sorgente& stringhe,
                               std::uint64_t dimensione,
                               const AvanzamentoLettura& avanzamento = {});
