// The content listing of the report: the strings file's lines as table
// rows, made safe HTML.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blocchi.h"
#include "buffer_report.h"
#include "file.h"
#include "vettoriale.h"

// Turns the strings file's bytes, fed in blocks, into the content rows:
// one row per line, the line and its LF in the cell (CR LF read as LF).
class ElencoContenuto {
 public:
  explicit ElencoContenuto(BufferReport& report,
                           Variante variante = kVarianteMigliore);
  // Writes the rows for p[0..n) and returns how many bytes it used. Unless
  // `ultimo` is set, it may leave a CR or a cut UTF-8 sequence at the end
  // (LettoreBlocchi::kRiportoMassimo bytes at most) that the caller must
  // feed again in front of the next block; with `ultimo` it uses
  // everything and closes the last row.
  std::size_t blocco(const char* dati, std::size_t n, bool ultimo);

 private:
  // Writes the output of the byte p[i], which is not plain, at o and
  // moves both on; false when the byte must wait for the next block.
  bool speciale(const unsigned char* p, std::size_t& i, std::size_t n, char*& o,
                bool ultimo);

  BufferReport& report_;
  [[maybe_unused]] Variante variante_;  // read only by the SSE2 code
  bool in_riga_ = false;
};

// Writes the content rows of the strings file into the report: its first
// `dimensione` bytes, the ones the scan counted, even if the file has grown
// since. The cause when they cannot be read.
std::error_code copia_contenuto(BufferReport& report, Sorgente& stringhe,
                                std::uint64_t dimensione,
                                const AvanzamentoLettura& avanzamento = {},
                                Variante variante = kVarianteMigliore);
