// What each platform's console file gives the shared input layer of
// console.cpp.
#pragma once

#include <string>

// Reads what standard input has next into `dati` (at least one byte). For
// a key read on a terminal, one key without echo and without Enter; for a
// line read, in the terminal's own line mode, echoed and editable. False
// at the end of input or on an error, which ends the input too.
bool leggi_ingresso(std::string& dati, bool per_tasto);
