// A status line: one short line drawn where the cursor stands, redrawn in
// place, and taken away leaving the screen and the cursor as they were.
// One implementation per platform (riga_di_stato_posix.cpp,
// riga_di_stato_win32.cpp).
#pragma once

#include <string_view>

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

// --- The POSIX terminal's alone (its signal handlers) ---

// The status line taken away by a signal handler, with the bytes made
// ready for it; and drawn again at the next redraw (after a resize or a
// continue). Safe in a signal handler.
void togli_riga_di_stato_dal_gestore();
void riga_di_stato_da_rifare();
