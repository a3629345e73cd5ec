// The console's internal interface: what each platform's console file gives
// the shared input layer of console.cpp, and what that layer gives back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tasto.h"

// --- Given by each platform ---

// What a read of standard input found: data, its end (or an error, which
// ends it too), nothing within the wait, a terminal that went away (a
// hangup: what was typed of a line is dropped), or a wake-up (a resize or
// a continue, which risveglio() then tells) before anything came.
enum class Ingresso { dati, fine, niente, persa, risveglio };

// Reads what standard input has next into `dati`. `dati` may come back
// empty (a Windows console read that holds back half a character): the
// caller reads again. For
// a key read on a terminal, keys without echo and without Enter; for a
// line read, in the terminal's own line mode, echoed and editable. With
// `attesa_ms` >= 0 it waits no longer than that and returns `niente` when
// nothing came.
Ingresso leggi_ingresso(std::string& dati, bool per_tasto, int attesa_ms = -1);

// The wake-up that came and was not yet taken, taken: a continue first,
// then a resize; TipoTasto::niente when there is none.
TipoTasto risveglio();

// What a key read at the menu, a question or the pause does about a
// wake-up: after a continue the row it waits on drawn again; after a
// resize, where the terminal cut its rows and the window widened, the
// screen drawn again.
void dopo_risveglio(TipoTasto risveglio);

// The mode a key read needs (keys one by one, unechoed), for as long as
// it lives: held across all the reads that make one key, whose bytes may
// come apart, so that the terminal's line mode and its signal keys never
// come back between them.
class ModoPerTasto {
 public:
  ModoPerTasto();
  // POSIX puts the mode before back; only the Windows console's is empty.
  ~ModoPerTasto();  // NOLINT(performance-trivially-destructible)
  ModoPerTasto(const ModoPerTasto&) = delete;
  ModoPerTasto& operator=(const ModoPerTasto&) = delete;

 private:
  int precedente_ = 0;  // the mode before, where modes are the program's
};

// True where one key press may arrive as several bytes that make one key
// (a terminal's escape sequences, UTF-8 characters): key reads then take
// them whole. False where each byte or code is a key of its own (piped
// input, the Windows console).
bool tasti_in_sequenze();

// Where the terminal's signal keys come as keys (while a key read takes
// them), a signal key typed (Ctrl-C, Ctrl-\\, Ctrl-Z as the user's modes
// set them) raises its signal; true then, and the key counts for nothing.
// Never for a key inside a paste, which is text.
bool tasto_di_segnale(char byte);

// A line read by the platform's own line editor, where it has one for this
// input and output; nothing where the plain line read is to be used.
// Throws FineInput at the end of input, and when the terminal goes away
// before the line is finished.
std::optional<std::string> leggi_riga_modificabile();

// Opens a file in the viewer the desktop associates with it and waits for
// the opener to return; false when that could not be done.
bool apri_nel_visualizzatore(const std::string& nome_file);

// Puts back the modes the terminal or console had when the program
// started, for a way out that skips exit()'s handlers.
void ripristina_console();

// --- Given by console.cpp ---

// Standard output could not be written (`errore`: errno after the failed
// call): the terminal's modes put back, the commands' handler told.
[[noreturn]] void uscita_non_scrivibile(int errore);

// One whole key from standard input, decoded (see tasto.h), with its bytes
// as typed in `byte` if asked, or the wake-up that came first. Where keys
// do not come in sequences each byte is a key. With `attesa_ms` >= 0,
// TipoTasto::scadenza when nothing came in that time. Throws FineInput at
// the end of input.
Tasto leggi_tasto_intero(std::string* byte = nullptr, int attesa_ms = -1);

// Marks standard input as ended: every later read meets its end.
void segna_fine_input();
