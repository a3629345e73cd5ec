// How a command tells a failure of the system: its message, then the
// cause on a line of its own, in the user's words.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

// The cause of a failure in Italian, as the messages show it on the line
// after them: "spazio esaurito sul disco", "permesso negato"... Causes the
// program has no words for are told by number ("errore di sistema 71").
std::string causa_in_italiano(std::error_code errore);

// Writes `messaggio` and, after it, "\n\t(" + the cause in Italian + ")".
void scrivi_errore(std::string_view messaggio, std::error_code causa);

// Tells the user that the strings file exists but cannot be read, and why,
// and waits for a key: I and R say it alike.
void segnala_stringhe_illeggibili(std::error_code causa);
