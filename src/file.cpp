// The file services' own causes of failure and the temporary file's name,
// the same on every platform; the system's causes are put in words by
// file_posix.cpp and file_win32.cpp.
#include "file.h"

#include <string>

#include "file_interno.h"

namespace {

// Gives the file services' own failures an error category, so that they travel as std::error_code,
// and composes the name a temporary file gets beside its destination. The category turns a
// GuastoFile value back into its Italian text.
class CategoriaFile : public std::error_category {
 public:
  const char* name() const noexcept override { return "ricerca.file"; }
  std::string message(int valore) const override {
    switch (static_cast<GuastoFile>(valore)) {
      case GuastoFile::non_regolare:
        return "non è un file regolare";
      case GuastoFile::cartella:
        return "è una cartella";
      case GuastoFile::protetto:
        return "il file è protetto da scrittura";
      case GuastoFile::accorciato:
        return "il file è stato accorciato durante la lettura";
      case GuastoFile::chiuso:
        return "nessun file aperto";
      case GuastoFile::troppi_temporanei:
        return "troppi file temporanei aperti insieme";
    }
    // Reached by a number outside the cases above, since an error_code can carry any int.
    return "errore sconosciuto";
  }
};

}  // namespace

// Categories compare by address, so every caller must get this one object.
const std::error_category& categoria_file() {
  static const CategoriaFile categoria;
  return categoria;
}

// With separators "/", destination "dati/r.html", process 42 and posto 1 give
// "dati/.r.html.tmp-42-1"; posto 0 leaves off the final "-1". The folder part is kept as it
// stands.
std::string nome_temporaneo(std::string_view destinazione,
                            std::string_view separatori,
                            std::uint64_t processo, int posto) {
  const std::size_t taglio = destinazione.find_last_of(separatori);
  const std::size_t nome = taglio == std::string_view::npos ? 0 : taglio + 1;
  std::string temporaneo(destinazione.substr(0, nome));
  temporaneo += '.';
  temporaneo += destinazione.substr(nome);
  temporaneo += ".tmp-" + std::to_string(processo);
  if (posto > 0) temporaneo += "-" + std::to_string(posto);
  return temporaneo;
}
