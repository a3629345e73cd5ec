// Opening the report in the desktop's viewer, and telling why it could not
// be: V and "s" after a search say it alike.
#pragma once

#include <string>
#include <string_view>

// Opens a document in the viewer the desktop associates with it; when that
// cannot be done, tells the user why, what to do and where the file is,
// and pauses.
void apri_documento(const std::string& nome_file);

// An absolute path as a file:// address, its bytes that are unsafe in a
// URL percent-encoded; a Windows path gets forward slashes.
std::string indirizzo_file(std::string_view percorso);
