// Reading standard input on Windows: keys from the console one code at a
// time, lines as the console edits them, or the bytes of a pipe or file.
#include <conio.h>

#include <cstdio>

#include "console_win32.h"
#include "lettura.h"
#include "utf16_win32.h"

namespace {

// One line typed at the console, echoed and editable there, read as UTF-16
// so that every character arrives as UTF-8. Ctrl-Z (then Enter) ends the
// input, as on every Windows console: what was typed before it is the last
// line. False when nothing came before the end.
bool riempi_da_console(std::string& dati) {
  bool ctrl_z_letto = false;
  wchar_t blocco[1024];
  DWORD letti = 0;
  // Ctrl-C aborts the read while the console handler ends the process;
  // read again rather than take it for the end of input.
  for (int tentativo = 0;; ++tentativo) {
    SetLastError(ERROR_SUCCESS);
    if (ReadConsoleW(console.ingresso, blocco, 1024, &letti, nullptr) &&
        letti > 0)
      break;
    if (GetLastError() != ERROR_OPERATION_ABORTED || tentativo == 50)
      return false;
    Sleep(20);
  }
  std::wstring testo;
  if (console.surrogato_aperto != 0) testo += console.surrogato_aperto;
  console.surrogato_aperto = 0;
  testo.append(blocco, letti);
  std::size_t ctrl_z = testo.find(L'\x1A');
  if (ctrl_z != std::wstring::npos) {
    testo.resize(ctrl_z);
    ctrl_z_letto = true;
    // What came before Ctrl-Z is the last line; the read after it ends.
    console.fine_dopo_ctrl_z = true;
  } else if (testo.back() >= 0xD800 && testo.back() <= 0xDBFF) {
    console.surrogato_aperto = testo.back();
    testo.pop_back();
  }
  dati = in_utf8(testo);
  return !dati.empty() || !ctrl_z_letto;
}

}  // namespace

// The console's window events are not read: its own line editing and
// layout see to a resize.
TipoTasto risveglio() { return TipoTasto::niente; }

// Never asked to wait a while: keys are not grouped here.
Ingresso leggi_ingresso(std::string& dati, bool per_tasto, int /*attesa_ms*/) {
  if (console.fine_dopo_ctrl_z) return Ingresso::fine;
  if (console.ingresso_console && per_tasto) {
    // A key with two codes (arrows, function keys) is two key presses.
    int tasto = _getch();
    if (tasto == 3) termina_per_interruzione();
    // Never spin on a console gone bad.
    if (tasto == EOF) return Ingresso::fine;
    dati.assign(1, static_cast<char>(tasto));
    return Ingresso::dati;
  }
  if (console.ingresso_console)
    return riempi_da_console(dati) ? Ingresso::dati : Ingresso::fine;
  char blocco[4096];
  DWORD letti = 0;
  // A pipe whose writer is gone fails with ERROR_BROKEN_PIPE: the end too.
  if (!ReadFile(console.ingresso, blocco, sizeof blocco, &letti, nullptr) ||
      letti == 0)
    return Ingresso::fine;
  dati.assign(blocco, letti);
  return Ingresso::dati;
}
