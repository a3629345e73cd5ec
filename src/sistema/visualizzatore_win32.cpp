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

EsitoApertura apri_nel_visualizzatore(const std::string& nome_file) {
  EsitoApertura esito;
  if ((esito.errore = percorso_assoluto(nome_file, esito.percorso))) {
    esito.causa = CausaApertura::percorso;
    return esito;
  }
  // Shell handlers may be COM objects; COM stays up for the whole run, so
  // nothing the shell started in the background is cut short.
  static const HRESULT com = CoInitializeEx(
      nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  (void)com;
  // No command interpreter: the shell opens the file with the program
  // associated with it.
  HINSTANCE risposta =
      ShellExecuteW(nullptr, nullptr, in_utf16(esito.percorso).c_str(), nullptr,
                    nullptr, SW_SHOWNORMAL);
  const auto codice = reinterpret_cast<INT_PTR>(risposta);
  if (codice > 32) return esito;
  switch (codice) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
      esito.causa = CausaApertura::nessuna_associazione;
      break;
    case SE_ERR_FNF:
    case SE_ERR_PNF: esito.causa = CausaApertura::file_non_trovato; break;
    case SE_ERR_ACCESSDENIED:
      esito.causa = CausaApertura::accesso_negato;
      break;
    default:
      esito.causa = CausaApertura::sistema;
      esito.stato = static_cast<int>(codice);
  }
  return esito;
}
