// The viewer's start on Windows: the shell opens the file with the program
// associated with it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "file.h"
#include "utf16_win32.h"
#include "visualizzatore.h"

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
