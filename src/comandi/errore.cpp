// A failure's message and its cause, in the user's words, on the console.
#include "errore.h"

#include <optional>
#include <string>

#include "console.h"
#include "file.h"
#include "schermo.h"
#include "stringhe.h"

namespace {

// Words that two causes share.
constexpr char kCartella[] = "è una cartella";
constexpr char kPermessoNegato[] = "permesso negato";

// The system's causes the program has words for, made portable first
// (causa_portabile).
struct ParoleDellaCausa {
  std::errc causa;
  const char* parole;
};
constexpr ParoleDellaCausa kParole[] = {
    {std::errc::no_space_on_device, "spazio esaurito sul disco"},
    {kQuotaSuperata, "quota del disco superata"},
    {std::errc::permission_denied, kPermessoNegato},
    {std::errc::operation_not_permitted, kPermessoNegato},
    {std::errc::read_only_file_system, "file system in sola lettura"},
    {std::errc::is_a_directory, kCartella},
    {std::errc::io_error, "errore di lettura o scrittura sul dispositivo"},
    {std::errc::file_too_large, "file troppo grande"},
    // EOVERFLOW: a file whose size or offsets this system's calls cannot
    // hold (a 32-bit build without 64-bit offsets).
    {std::errc::value_too_large, "file troppo grande per questo sistema"},
};

// The file services' own causes.
const char* parole_del_file(ErroreFile errore) {
  switch (errore) {
    case ErroreFile::non_regolare: return "non è un file regolare";
    case ErroreFile::cartella: return kCartella;
    case ErroreFile::protetto: return "il file è protetto da scrittura";
    case ErroreFile::accorciato:
      return "il file è stato accorciato durante la lettura";
    case ErroreFile::chiuso: return "nessun file aperto";
    case ErroreFile::troppi_temporanei:
      return "troppi file temporanei aperti insieme";
  }
  return "errore sconosciuto";
}

}  // namespace

std::string causa_in_italiano(std::error_code errore) {
  if (errore.category() == categoria_file())
    return parole_del_file(static_cast<ErroreFile>(errore.value()));
  if (const std::optional<std::errc> causa = causa_portabile(errore)) {
    for (const auto& [nota, parole] : kParole)
      if (nota == *causa) return parole;
  }
  return "errore di sistema " + std::to_string(errore.value());
}

void scrivi_errore(std::string_view messaggio, std::error_code causa) {
  scrivi(messaggio);
  scrivi("\n\t(" + causa_in_italiano(causa) + ")");
}

void segnala_stringhe_illeggibili(std::error_code causa) {
  scrivi_errore(std::string("\n\n\tIl file ") + kNomeStringhe +
                    " esiste ma non può essere letto!!",
                causa);
  scrivi("\n\n\n\t");
  pausa();
}
