// What the file services say and name alike on every platform: the words
// of every cause of failure, the program's own and the system's (which each
// platform file makes portable first), and the temporary file's name.
#include "file.h"

#include <string>

#include "file_interno.h"

namespace {

// Words that two causes share.
constexpr char kCartella[] = "è una cartella";
constexpr char kPermessoNegato[] = "permesso negato";

// The system's causes the program has words for.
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
};

class CategoriaFile : public std::error_category {
 public:
  const char* name() const noexcept override { return "ricerca.file"; }
  std::string message(int valore) const override {
    switch (static_cast<GuastoFile>(valore)) {
      case GuastoFile::non_regolare: return "non è un file regolare";
      case GuastoFile::cartella: return kCartella;
      case GuastoFile::protetto: return "il file è protetto da scrittura";
      case GuastoFile::accorciato:
        return "il file è stato accorciato durante la lettura";
      case GuastoFile::chiuso: return "nessun file aperto";
      case GuastoFile::troppi_temporanei:
        return "troppi file temporanei aperti insieme";
    }
    return "errore sconosciuto";
  }
};

}  // namespace

const std::error_category& categoria_file() {
  static const CategoriaFile categoria;
  return categoria;
}

std::string causa_in_italiano(std::error_code errore) {
  if (errore.category() == categoria_file()) return errore.message();
  if (const std::optional<std::errc> causa = causa_portabile(errore)) {
    for (const auto& [nota, parole] : kParole)
      if (nota == *causa) return parole;
  }
  return "errore di sistema " + std::to_string(errore.value());
}

std::string nome_temporaneo(std::string_view destinazione,
                            std::string_view separatori, std::uint64_t processo,
                            int posto) {
  const std::size_t taglio = destinazione.find_last_of(separatori);
  const std::size_t nome = taglio == std::string_view::npos ? 0 : taglio + 1;
  std::string temporaneo(destinazione.substr(0, nome));
  temporaneo += '.';
  temporaneo += destinazione.substr(nome);
  temporaneo += ".tmp-";
  temporaneo += std::to_string(processo);
  if (posto > 0) {
    temporaneo += '-';
    temporaneo += std::to_string(posto);
  }
  return temporaneo;
}
