// The console's internal interface: what each platform's console file gives
// the shared input layer of console.cpp, and what that layer gives back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// --- Given by each platform ---

// What a read of standard input found.
enum class Ingresso { dati, fine, niente };

// Reads what standard input has next into `dati` (at least one byte). For
// a key read on a terminal, keys without echo and without Enter; for a
// line read, in the terminal's own line mode, echoed and editable. With
// `attesa_ms` >= 0 it waits no longer than that and returns `niente` when
// nothing came. `fine` at the end of input or on an error, which ends the
// input too.
Ingresso leggi_ingresso(std::string& dati, bool per_tasto, int attesa_ms = -1);

// True where one key press may arrive as several bytes that make one key
// (a terminal's escape sequences, UTF-8 characters): key reads then take
// them whole. False where each byte or code is a key of its own (piped
// input, the Windows console).
bool tasti_in_sequenze();

// A line read by the platform's own line editor, where it has one for this
// input and output; nothing where the plain line read is to be used.
// Throws FineInput at the end of input.
std::optional<std::string> leggi_riga_modificabile();

// Opens a file in the viewer the desktop associates with it and waits for
// the opener to return; false when that could not be done.
bool apri_nel_visualizzatore(const std::string& nome_file);

// --- Given by console.cpp ---

// Length of the first key in `byte` (escape sequences with their
// parameters, an ESC-prefixed key, a UTF-8 character, else one byte), or 0
// when the bytes there may still go on. With `completo` nothing more is
// coming, and a non-empty `byte` always gets a length.
std::size_t misura_tasto(std::string_view byte, bool completo);

// One whole key from standard input, its bytes as typed (see misura_tasto
// where keys come in sequences). Throws FineInput at the end of input.
std::string leggi_tasto_intero();

// Marks standard input as ended: every later read meets its end.
void segna_fine_input();
