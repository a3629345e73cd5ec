// The word scan: cuts the strings file into words and classifies each one
// against the search text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cercatore.h"
#include "vettori.h"

// True when `testo` occurs anywhere in `parola`.
bool ricerca_sottostringa(std::string_view testo, std::string_view parola);

// Words are the bytes between separators: space and line feed, where a CR
// right before a line feed belongs to the line end. A word equal to the text
// is counted as exact; a longer word that contains it is a hit: counted and
// handed to `trovata`, in file order. The file is fed in blocks of any size,
// so memory stays constant whatever its size; a word that spans blocks is
// the only thing carried from one block to the next.
class Scansione {
 public:
  using Trovata = std::function<void(std::string_view parola)>;

  Scansione(std::string testo, Trovata trovata,
            Variante variante = kVarianteMigliore);

  void blocco(const char* dati, std::size_t n);
  // The end of the file also ends its last word.
  void fine();

  std::uint64_t esatte() const { return esatte_; }
  std::uint64_t sottostringhe() const { return sottostringhe_; }

 private:
  void classifica(std::string_view parola);
  // Scans whole words: `dati` starts at a word's start and ends with a
  // separator.
  void esamina(const char* dati, std::size_t n);

  std::string testo_;
  Trovata trovata_;
  Cercatore cercatore_;
  bool testo_con_separatore_;
  std::string parola_aperta_;  // the word cut by the end of the last block
  std::uint64_t esatte_ = 0;
  std::uint64_t sottostringhe_ = 0;
};
