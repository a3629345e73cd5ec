// Console and shell services: keys, lines, the screen, the status line and
// the viewer. Shared code in console.cpp; the rest per platform
// (console_win32.cpp, and the POSIX terminal's files: terminale_posix.h).
#pragma once

#include <string>
#include <string_view>
#include <system_error>

// Thrown by a key or line read that meets the end of standard input;
// main() catches it and ends the program normally.
struct FineInput {};

// Sets up signal handling and remembers the terminal's modes, so that they
// can be put back whatever ends the program. Called once, first thing.
void avvia_console();

// Writes program text (UTF-8) to standard output as it is.
void scrivi(std::string_view testo);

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

// A status line: one short line drawn where the cursor stands, redrawn in
// place, and taken away leaving the screen and the cursor as they were.
// Only where standard output is a terminal at least `colonne` wide, so
// that the line never wraps.
bool riga_di_stato_possibile(int colonne);
// Draws the status line, in place of the one drawn before if any.
void mostra_riga_di_stato(std::string_view testo);
// Takes the status line away, if one is drawn.
void togli_riga_di_stato();
// Whether the status line was taken away or the window changed by
// something else than the program (a stop, a resize) since it was drawn.
bool riga_di_stato_da_ridisegnare();

// Blanks the screen and puts the cursor top left; does nothing when
// standard output is not a terminal.
void pulisci_schermo();

// Reads one key without echo and without waiting for Enter (one byte of
// standard input when it is not a terminal). Throws FineInput at the end,
// and at a terminal at Ctrl-D.
char leggi_tasto();

// Reads one whole line, echoed; the line end (LF or CR LF) is not kept.
// A last line without a line end is still a line. Throws FineInput at the end.
std::string leggi_riga();

// Waits for a key with the usual prompt; any key, Ctrl-D too.
void pausa();

// Opens a document in the viewer the desktop associates with it; tells the
// user (and pauses) when that cannot be done.
void apri_documento(const std::string& nome_file);

// Asks a yes/no question (the prompt is already written): reads keys until
// "s" or "n", either case, and returns it in lower case.
char chiedi_si_no();
