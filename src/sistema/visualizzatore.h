// The viewer the desktop associates with a file. One implementation per
// platform (visualizzatore_posix.cpp, visualizzatore_win32.cpp).
#pragma once

#include <string>

// Opens a file in the viewer the desktop associates with it and waits for
// the opener to return; false when that could not be done.
bool apri_nel_visualizzatore(const std::string& nome_file);
