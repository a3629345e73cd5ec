// What the program writes on Windows. Text goes to a console as UTF-16
// (WriteConsoleW), so "più" shows right whatever the console's code page,
// which is never changed; redirected output gets the UTF-8 bytes.
#include <cerrno>
#include <cstdio>

#include "console.h"
#include "console_win32.h"
#include "schermo.h"
#include "utf16_win32.h"

void scrivi(std::string_view testo) {
  if (console.uscita_console) {
    std::wstring w = in_utf16(testo);
    const wchar_t* p = w.data();
    std::size_t resto = w.size();
    while (resto > 0) {
      DWORD parte = resto > 8192 ? 8192 : static_cast<DWORD>(resto);
      DWORD scritti = 0;
      if (!WriteConsoleW(console.uscita, p, parte, &scritti, nullptr) ||
          scritti == 0)
        return;  // a console that is gone: nothing can be shown anyway
      p += scritti;
      resto -= scritti;
    }
    return;
  }
  if (std::fwrite(testo.data(), 1, testo.size(), stdout) != testo.size())
    uscita_non_scrivibile(errno);
}

// Blanks the whole console buffer, as "cls" does. Failures are let go, as
// for the status line: the screen keeps its text.
void pulisci_schermo() {
  if (!console.uscita_console) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console.uscita, &info)) return;
  DWORD celle =
      static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  COORD origine = {0, 0};
  DWORD fatte;
  FillConsoleOutputCharacterW(console.uscita, L' ', celle, origine, &fatte);
  FillConsoleOutputAttribute(console.uscita, info.wAttributes, celle, origine,
                             &fatte);
  SetConsoleCursorPosition(console.uscita, origine);
}

// The console keeps its own layout through a resize.
void dopo_risveglio(TipoTasto /*risveglio*/) {}
