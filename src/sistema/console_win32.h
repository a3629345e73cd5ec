// The Windows console's one owner, shared by the console's _win32 files.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>

// The console's one owner: whether each standard handle is a console, the
// input modes found at start (a key read changes them while it waits), a
// line's end met early, half a character a read cut in two, and where the
// status line starts. The console handler, on a thread of its own, reads
// the modes.
struct Console {
  HANDLE ingresso = INVALID_HANDLE_VALUE;
  HANDLE uscita = INVALID_HANDLE_VALUE;
  bool ingresso_console = false;
  bool uscita_console = false;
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

extern Console console;

// Ctrl-C or Ctrl-Break, at a key read (where Ctrl-C arrives as a key) or
// anywhere else: drop a half written report, put the console's modes back
// and end with the status Windows gives an interrupted program.
[[noreturn]] void termina_per_interruzione();
