// Console and shell services on Windows. Text goes to a console as UTF-16
// (WriteConsoleW), so "più" shows right whatever the console's code page,
// which is never changed; redirected output gets the UTF-8 bytes.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <conio.h>
#include <objbase.h>
#include <shellapi.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "console.h"
#include "console_interna.h"
#include "file.h"
#include "utf16_win32.h"

namespace {

// The console's one owner: whether each standard handle is a console, the
// input modes found at start (a key read changes them while it waits), a
// line's end met early, half a character a read cut in two, and where the
// status line starts. The console handler, on a thread of its own, reads
// the modes.
struct Console {
  HANDLE ingresso = INVALID_HANDLE_VALUE;
  HANDLE uscita = INVALID_HANDLE_VALUE;
  bool in = false;
  bool out = false;
  DWORD modi_originali = 0;
  std::atomic<bool> modi_salvati{false};
  // A console line ended with Ctrl-Z: the line is given, and the read
  // after it meets the end of input.
  bool fine_dopo_ctrl_z = false;
  // The first half of a character that a console read cut in two.
  wchar_t surrogato_aperto = 0;
  // Where the status line starts, while one is drawn.
  bool riga_di_stato_mostrata = false;
  COORD inizio_riga_di_stato = {0, 0};
};
Console console;

}  // namespace

void ripristina_console() {
  // Nothing else can be done if the console refuses its old modes.
  if (console.modi_salvati)
    (void)SetConsoleMode(console.ingresso, console.modi_originali);
}

namespace {

// Ctrl-C or Ctrl-Break, at a key read (where Ctrl-C arrives as a key) or
// anywhere else: drop a half written report, put the console's modes back
// and end with the status Windows gives an interrupted program.
[[noreturn]] void termina_per_interruzione() {
  rimuovi_temporaneo_dopo_segnale();
  ripristina_console();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Runs on a thread of its own. Closing the console, logoff and shutdown
// get the same clean-up, then the system's own ending.
BOOL WINAPI al_evento_console(DWORD evento) {
  if (evento == CTRL_C_EVENT || evento == CTRL_BREAK_EVENT)
    termina_per_interruzione();
  rimuovi_temporaneo_dopo_segnale();
  ripristina_console();
  return FALSE;
}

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

void avvia_console() {
  console.ingresso = GetStdHandle(STD_INPUT_HANDLE);
  console.uscita = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD modi_uscita;
  console.in = console.ingresso != INVALID_HANDLE_VALUE &&
               console.ingresso != nullptr &&
               GetConsoleMode(console.ingresso, &console.modi_originali) != 0;
  console.modi_salvati = console.in;
  console.out = console.uscita != INVALID_HANDLE_VALUE &&
                console.uscita != nullptr &&
                GetConsoleMode(console.uscita, &modi_uscita) != 0;
  // Without a console there are no console events to handle.
  SetConsoleCtrlHandler(al_evento_console, TRUE);
}

void scrivi(std::string_view testo) {
  if (console.out) {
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
  return console.out &&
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

// Blanks the whole console buffer, as "cls" does. Failures are let go, as
// for the status line: the screen keeps its text.
void pulisci_schermo() {
  if (!console.out) return;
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

// Never asked to wait a while: keys are not grouped here.
// The console keeps its own rows; cmd starts its prompt on a row of its
// own.
void chiudi_console() {}

// The console's mode is set for each read of a key.
ModoPerTasto::ModoPerTasto() = default;
ModoPerTasto::~ModoPerTasto() = default;

// The console's window events are not read: its own line editing and
// layout see to a resize.
TipoTasto risveglio() { return TipoTasto::niente; }
void dopo_risveglio(TipoTasto /*risveglio*/) {}

Ingresso leggi_ingresso(std::string& dati, bool per_tasto, int /*attesa_ms*/) {
  if (console.fine_dopo_ctrl_z) return Ingresso::fine;
  if (console.in && per_tasto) {
    // A key with two codes (arrows, function keys) is two key presses.
    int tasto = _getch();
    if (tasto == 3) termina_per_interruzione();
    // Never spin on a console gone bad.
    if (tasto == EOF) return Ingresso::fine;
    dati.assign(1, static_cast<char>(tasto));
    return Ingresso::dati;
  }
  if (console.in)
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

// The console gives Ctrl-C to its handler, never as a key of a paste.
bool tasto_di_segnale(char /*byte*/) { return false; }

// Each code _getch gives is a key of its own, as on every Windows console.
bool tasti_in_sequenze() { return false; }

// The console edits its lines itself (arrows, history).
std::optional<std::string> leggi_riga_modificabile() { return std::nullopt; }

bool apri_nel_visualizzatore(const std::string& nome_file) {
  std::string percorso;
  if (percorso_assoluto(nome_file, percorso)) return false;
  // Shell handlers may be COM objects; COM stays up for the whole run, so
  // nothing the shell started in the background is cut short.
  static const HRESULT com = CoInitializeEx(
      nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  (void)com;
  // No command interpreter: the shell opens the file with the program
  // associated with it.
  HINSTANCE esito = ShellExecuteW(nullptr, nullptr, in_utf16(percorso).c_str(),
                                  nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(esito) > 32;
}
