// The console's start and end, and the keys and lines read from it. What
// every platform shares is in console.cpp; the rest is in console_posix.cpp
// and console_win32.cpp.
#pragma once

#include <string>
#include <system_error>

#include "tasto.h"

// Thrown by a key or line read that meets the end of standard input;
// main() catches it and ends the program normally.
struct FineInput {};

// Sets up signal handling and remembers the terminal's modes, so that they
// can be put back whatever ends the program. Called once, first thing.
void avvia_console();

// At a terminal, the cursor left at the start of a row of its own, where
// the program's last row has text: the shell's prompt then stands alone.
// Piped output ends as the program wrote it.
void chiudi_console();

// Hands what standard output holds to the system. Standard output that
// cannot be written (a full disk, an I/O error) is told, as scrivi() tells
// it, to the handler below, which ends the program. A closed pipe is
// SIGPIPE's, as for any program.
void svuota_uscita();

// What the program does when standard output cannot be written: told the
// cause once the terminal's modes are put back, and never returns, since
// nothing written after would be seen. Given once, before avvia_console().
using UscitaNonScrivibile = void (*)(std::error_code errore);
void registra_uscita_non_scrivibile(UscitaNonScrivibile gestore);

// Reads one key without echo and without waiting for Enter (one byte of
// standard input when it is not a terminal). Throws FineInput at the end,
// and at a terminal at Ctrl-D.
char leggi_tasto();

// Reads one whole line, echoed; the line end (LF or CR LF) is not kept.
// A last line without a line end is still a line. Throws FineInput at the end.
std::string leggi_riga();

// Waits for a key with the usual prompt; any key, Ctrl-D too.
void pausa();

// Asks a yes/no question (the prompt is already written): reads keys until
// "s" or "n", either case, and returns it in lower case.
char chiedi_si_no();

// --- For the console's own files ---

// Puts back the modes the terminal or console had when the program
// started, for a way out that skips exit()'s handlers.
void ripristina_console();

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
