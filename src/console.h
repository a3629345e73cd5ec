// Console and shell services: the only place that knows about the terminal.
// One implementation per platform (console_posix.cpp, console_win32.cpp).
#pragma once

#include <string>
#include <string_view>

// Thrown by a key or line read that meets the end of standard input;
// main() catches it and ends the program normally.
struct FineInput {};

// Sets up signal handling and remembers the terminal's modes, so that they
// can be put back whatever ends the program. Called once, first thing.
void avvia_console();

// Writes program text (UTF-8) to standard output as it is.
void scrivi(std::string_view testo);

// Puts whatever was written on the screen now.
void svuota_uscita();

// Columns of the terminal on standard output: 0 when standard output is
// not a terminal, 80 when the terminal does not tell.
int colonne_uscita();

// Blanks the screen and puts the cursor top left; does nothing when
// standard output is not a terminal.
void pulisci_schermo();

// Reads one key without echo and without waiting for Enter (one byte of
// standard input when it is not a terminal). Throws FineInput at the end.
char leggi_tasto();

// Reads one whole line, echoed; the line end (LF or CR LF) is not kept.
// A last line without a line end is still a line. Throws FineInput at the end.
std::string leggi_riga();

// Waits for a key with the usual prompt.
void pausa();

// Opens a document in the viewer the desktop associates with it; tells the
// user (and pauses) when that cannot be done.
void apri_documento(const std::string& nome_file);

// Asks a yes/no question (the prompt is already written): reads keys until
// "s" or "n", either case, and returns it in lower case.
char chiedi_si_no();
