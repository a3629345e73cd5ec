// The search report, indexs.html: its markup and its hit rows; the listing
// of the strings file's content is elenco.h's.
#pragma once

#include <cstdint>
#include <string_view>
#include <system_error>

#include "blocchi.h"
#include "buffer_report.h"

inline constexpr const char* kNomeReport = "indexs.html";

// Head of the document, up to the heading row of the hit table.
void scrivi_testa(BufferReport& report, std::string_view testo);
// One row for a word that contains the search text.
void scrivi_riga_trovata(BufferReport& report, std::string_view parola);
// The same row for a word too long to hold, read back from the strings
// file: `lunghezza` bytes from `inizio`. The cause when they cannot be read.
std::error_code scrivi_riga_trovata(BufferReport& report, Sorgente& stringhe,
                                    std::uint64_t inizio,
                                    std::uint64_t lunghezza);
// Both summaries, the content button and the opening of the hidden table.
void scrivi_riepilogo(BufferReport& report, std::string_view testo,
                      std::uint64_t esatte, std::uint64_t sottostringhe);
// Closing tags; nothing follows them.
void scrivi_chiusura(BufferReport& report);
