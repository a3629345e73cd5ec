// The console's internal interface: what each platform's console file gives
// the shared input layer of console.cpp.
#pragma once

#include <string>

// Reads what standard input has next into `dati` (at least one byte). For
// a key read on a terminal, one key without echo and without Enter; for a
// line read, in the terminal's own line mode, echoed and editable. False
// at the end of input or on an error, which ends the input too.
bool leggi_ingresso(std::string& dati, bool per_tasto);

// Opens a file in the viewer the desktop associates with it and waits for
// the opener to return; false when that could not be done.
bool apri_nel_visualizzatore(const std::string& nome_file);
