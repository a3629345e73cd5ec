// Deterministic strings files for the benchmark: words of an Italian word
// list, folded as the program folds them, at most 40 characters a line,
// some lines with two or three words, one string per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kDizionario = "/usr/share/dict/italian";
// The rare word of the benchmark: the generator leaves out every word that
// contains it and puts it in the file exactly kVolteRara times.
inline constexpr const char* kParolaRara = "zuzzurellone";
inline constexpr int kVolteRara = 3;

class GeneratoreStringhe {
 public:
  // Reads the word list; throws std::runtime_error when it cannot. The file
  // will hold at most `dimensione` bytes, whole lines only.
  GeneratoreStringhe(const std::string& dizionario, std::uint64_t dimensione);

  // Appends whole lines to `out` while it stays within `capienza` bytes;
  // false once the file is complete. The same calls give the same bytes on
  // any machine, whatever the capienza.
  bool riempi(std::string& out, std::size_t capienza);

  // The whole file in one string.
  static std::string file_intero(const std::string& dizionario,
                                 std::uint64_t dimensione);

 private:
  std::string nuova_riga();

  std::vector<std::string> parole_;
  std::uint64_t dimensione_;
  std::uint64_t stato_ = 0x2545F4914F6CDD1Dull;  // fixed seed
  std::uint64_t totale_ = 0;                     // bytes given out so far
  int rare_scritte_ = 0;
  std::string riga_;  // the next line, with its LF
};
