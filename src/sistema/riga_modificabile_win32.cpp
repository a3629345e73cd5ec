#include "riga_modificabile.h"

// The console edits its lines itself (arrows, history).
std::optional<std::string> leggi_riga_modificabile() { return std::nullopt; }
