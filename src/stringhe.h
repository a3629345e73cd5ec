// The strings file, stringhe.txt, and the command that fills it.
#pragma once

inline constexpr const char* NOME_STRINGHE = "stringhe.txt";
// Longest string that can be stored, in characters.
inline constexpr int MASSIMO_CARATTERI = 40;

// Menu command "i": creates the strings file if needed and appends strings.
void inserisci_stringa();

#include <system_error>

// Tells the user that the strings file exists but cannot be read, and why,
// and waits for a key.
void segnala_stringhe_illeggibili(std::error_code causa);
