// What the program writes to standard output, and the screen it shows
// there. One implementation per platform (schermo_posix.cpp,
// schermo_win32.cpp).
#pragma once

#include <string>
#include <string_view>

#include "tasto.h"

// Writes program text (UTF-8) to standard output as it is.
void scrivi(std::string_view testo);

// Blanks the screen and puts the cursor top left; does nothing when
// standard output is not a terminal.
void pulisci_schermo();

// What a key read at the menu, a question or the pause does about a
// wake-up: after a continue the row it waits on drawn again; after a
// resize, where the terminal cut its rows and the window widened, the
// screen drawn again.
void dopo_risveglio(TipoTasto risveglio);

// --- The POSIX terminal's alone ---

// A drawing: bytes that move the cursor and draw in place (the line
// editor's, the status line's, a redraw after a wake-up), written at once
// through standard output's one buffer, after what it holds, and checked
// as all output is. The row the output stands on is left to its owner to
// tell (riga_finita).
void disegna(std::string_view byte);

// The window's width now taken as the one a resize was last seen at; the
// width before.
int ridimensionata();

// The columns and rows of the terminal on standard output now (80 x 24
// when it does not tell).
int colonne_terminale();
int altezza_terminale();

// The line editor's row, as it left it when the line ended (its line end
// included), kept with what the screen shows.
void riga_finita(std::string_view riga);
// What clears the screen and draws again what the program wrote on it
// since it last cleared it (Ctrl-L), the screen known again from it.
std::string schermo_di_nuovo();
// Where the terminal cuts its rows and the window widened: the rows above
// the one the output stands on (at screen row `riga_schermo`, from 1)
// written again, each erased whole first, the cursor left where it was.
// xterm keeps only a few cells past the edge when it narrows, and an
// erase at the narrow width does not reach those: rows written wide come
// back cut, rows written narrow with another writing's leftovers.
void riscrivi_righe_schermo(int riga_schermo, std::string& uscita);
// The screen no longer shows what the program wrote (a shell wrote on it).
void schermo_ignoto();
