// The viewer's start on Windows: the shell opens the file with the program
// associated with it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "utf16_win32.h"
#include "visualizzatore.h"

bool apri_nel_visualizzatore(const std::string& nome_file) {
  bool aperto = false;
  std::wstring nome = in_utf16(nome_file);
  DWORD n = GetFullPathNameW(nome.c_str(), 0, nullptr, nullptr);
  if (n > 0) {
    std::wstring percorso(n, L'\0');
    DWORD scritti = GetFullPathNameW(nome.c_str(), n, percorso.data(), nullptr);
    if (scritti > 0 && scritti < n) {
      percorso.resize(scritti);
      // Shell handlers may be COM objects; COM stays up for the whole run,
      // so nothing the shell started in the background is cut short.
      static const HRESULT com = CoInitializeEx(
          nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
      (void)com;
      // No command interpreter: the shell opens the file with the
      // program associated with it.
      HINSTANCE esito = ShellExecuteW(nullptr, nullptr, percorso.c_str(),
                                      nullptr, nullptr, SW_SHOWNORMAL);
      aperto = reinterpret_cast<INT_PTR>(esito) > 32;
    }
  }
  return aperto;
}
