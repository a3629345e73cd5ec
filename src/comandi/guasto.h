// How a command tells a failure of the system: its message, then the
// cause on a line of its own.
#pragma once

#include <string_view>
#include <system_error>

// Writes `messaggio` and, after it, "\n\t(" + the cause in Italian + ")".
void scrivi_guasto(std::string_view messaggio, std::error_code causa);

// Tells the user that the strings file exists but cannot be read, and why,
// and waits for a key: I and R say it alike.
void segnala_stringhe_illeggibili(std::error_code causa);
