// Conversions between the program's UTF-8 text and the UTF-16 that the wide
// Windows APIs take (paths, console text). Windows only.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16; a byte that is not valid UTF-8 becomes U+FFFD.
std::wstring in_utf16(std::string_view testo);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string in_utf8(std::wstring_view testo);
