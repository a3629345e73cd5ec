// The status line in a Windows console, drawn at the cursor and blanked
// cell by cell.
#include "console_win32.h"
#include "riga_di_stato.h"
#include "schermo.h"

namespace {

// Blanks the status line's cells, from its start to the end of the line,
// and puts the cursor back at its start. A console that refuses these
// calls keeps what it showed: let go, as there is nowhere else to tell it.
void cancella_riga_di_stato() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(console.uscita, &info)) {
    auto celle =
        static_cast<DWORD>(info.dwSize.X - console.inizio_riga_di_stato.X);
    DWORD fatte;
    FillConsoleOutputCharacterW(console.uscita, L' ', celle,
                                console.inizio_riga_di_stato, &fatte);
    FillConsoleOutputAttribute(console.uscita, info.wAttributes, celle,
                               console.inizio_riga_di_stato, &fatte);
  }
  SetConsoleCursorPosition(console.uscita, console.inizio_riga_di_stato);
}

}  // namespace

// The console keeps the line whatever is done to the window.
bool riga_di_stato_da_ridisegnare() { return false; }

bool riga_di_stato_possibile(int colonne) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  return console.uscita_console &&
         GetConsoleScreenBufferInfo(console.uscita, &info) != 0 &&
         info.dwSize.X >= colonne;
}

void mostra_riga_di_stato(std::string_view testo) {
  if (console.riga_di_stato_mostrata) {
    cancella_riga_di_stato();
  } else {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console.uscita, &info)) return;
    console.inizio_riga_di_stato = info.dwCursorPosition;
    console.riga_di_stato_mostrata = true;
  }
  scrivi(testo);
}

void togli_riga_di_stato() {
  if (!console.riga_di_stato_mostrata) return;
  cancella_riga_di_stato();
  console.riga_di_stato_mostrata = false;
}
