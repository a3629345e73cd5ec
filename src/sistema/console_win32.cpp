// The Windows console's start and end, its modes, and its events: Ctrl-C,
// Ctrl-Break, the window closed.
#include "console_win32.h"
#include "console.h"
#include "file.h"

Console console;

void ripristina_console() {
  // Nothing else can be done if the console refuses its old modes.
  if (console.modi_salvati)
    (void)SetConsoleMode(console.ingresso, console.modi_originali);
}

void termina_per_interruzione() {
  rimuovi_temporaneo_dopo_segnale();
  ripristina_console();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

namespace {

// Runs on a thread of its own. Closing the console, logoff and shutdown
// get the same clean-up, then the system's own ending.
BOOL WINAPI al_evento_console(DWORD evento) {
  if (evento == CTRL_C_EVENT || evento == CTRL_BREAK_EVENT)
    termina_per_interruzione();
  rimuovi_temporaneo_dopo_segnale();
  ripristina_console();
  return FALSE;
}

}  // namespace

void avvia_console() {
  console.ingresso = GetStdHandle(STD_INPUT_HANDLE);
  console.uscita = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD modi_uscita;
  console.ingresso_console =
      console.ingresso != INVALID_HANDLE_VALUE && console.ingresso != nullptr &&
      GetConsoleMode(console.ingresso, &console.modi_originali) != 0;
  console.modi_salvati = console.ingresso_console;
  console.uscita_console = console.uscita != INVALID_HANDLE_VALUE &&
                           console.uscita != nullptr &&
                           GetConsoleMode(console.uscita, &modi_uscita) != 0;
  // Without a console there are no console events to handle.
  SetConsoleCtrlHandler(al_evento_console, TRUE);
}

// The console keeps its own rows; cmd starts its prompt on a row of its
// own.
void chiudi_console() {}

// The console's mode is set for each read of a key.
ModoPerTasto::ModoPerTasto() = default;
ModoPerTasto::~ModoPerTasto() = default;

// The console gives Ctrl-C to its handler, never as a key of a paste.
bool tasto_di_segnale(char /*byte*/) { return false; }

// Each code _getch gives is a key of its own, as on every Windows console.
bool tasti_in_sequenze() { return false; }
