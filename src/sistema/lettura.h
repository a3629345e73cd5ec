// Reading standard input, under the shared input layer of console.cpp: one
// read of what comes next, and the wake-ups that may come before it. One
// implementation per platform (lettura_posix.cpp, lettura_win32.cpp).
#pragma once

#include <string>

#include "tasto.h"

// What a read of standard input found: data, its end (or an error, which
// ends it too), nothing within the wait, a terminal that went away (a
// hangup: what was typed of a line is dropped), or a wake-up (a resize or
// a continue, which risveglio() then tells) before anything came.
enum class Ingresso { dati, fine, niente, terminale_perso, risveglio };

// Reads what standard input has next into `dati`. `dati` may come back
// empty (a Windows console read that holds back half a character): the
// caller reads again. For a key read on a terminal, keys without echo and
// without Enter; for a line read, in the terminal's own line mode, echoed
// and editable. With `attesa_ms` >= 0 it waits no longer than that and
// returns `niente` when nothing came.
Ingresso leggi_ingresso(std::string& dati, bool per_tasto, int attesa_ms = -1);

// The wake-up that came and was not yet taken, taken: a continue first,
// then a resize; TipoTasto::niente when there is none.
TipoTasto risveglio();
