// A line read by the platform's own line editor, where it has one. One
// implementation per platform (riga_modificabile_posix.cpp: the line
// editor's driver at a terminal; riga_modificabile_win32.cpp).
#pragma once

#include <optional>
#include <string>

// A line read by the platform's own line editor, where it has one for this
// input and output; nothing where the plain line read is to be used.
// Throws FineInput at the end of input, and when the terminal goes away
// before the line is finished.
std::optional<std::string> leggi_riga_modificabile();
