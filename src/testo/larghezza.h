// How a terminal shows one UTF-8 character, from the system's own character
// tables: the only thing the line editor asks of the platform
// (larghezza_posix.cpp, larghezza_win32.cpp).
#pragma once

#include <string_view>

// The columns a terminal gives one UTF-8 character: 2 for East Asian wide
// characters and most emoji, 0 for combining marks, 1 otherwise.
int larghezza_carattere(std::string_view carattere);

// Whether one UTF-8 character belongs to a word, as readline counts words:
// letters and digits of any script.
bool carattere_di_parola(std::string_view carattere);
