// The viewer the desktop associates with a file. One implementation per
// platform (visualizzatore_posix.cpp, visualizzatore_win32.cpp).
#pragma once

#include <string>
#include <system_error>

// Why a file could not be opened; the words for it are the commands'.
enum class CausaApertura {
  nessuna,               // opened
  percorso,              // its absolute path could not be made (errore)
  apritore_mancante,     // xdg-open is not installed
  apritore_fallito,      // xdg-open ran and failed (stato, messaggio)
  nessuna_associazione,  // Windows: no program for the file's type
  file_non_trovato,      // Windows
  accesso_negato,        // Windows
  sistema,  // any other failure of the system (errore; on Windows stato)
};

struct EsitoApertura {
  CausaApertura causa = CausaApertura::nessuna;
  int stato = 0;  // the opener's exit status, or the system's error number
  std::string messaggio;  // the opener's first line on stderr, raw
  std::error_code errore;
  // False when neither DISPLAY nor WAYLAND_DISPLAY is set (POSIX only).
  bool sessione_grafica = true;
  std::string percorso;  // the file's absolute path, when it could be made
};

// Opens a file in the viewer the desktop associates with it and waits for
// the opener to return.
EsitoApertura apri_nel_visualizzatore(const std::string& nome_file);
