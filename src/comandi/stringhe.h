// The strings file, stringhe.txt, and the command that fills it.
#pragma once

inline constexpr const char* kNomeStringhe = "stringhe.txt";
// Longest string that can be stored, in characters.
inline constexpr int kMassimoCaratteri = 40;

// Menu command "i": creates the strings file if needed and appends strings.
void inserisci_stringa();
