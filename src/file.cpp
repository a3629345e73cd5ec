// The file services' own causes of failure, the same on every platform;
// the system's causes are put in words by file_posix.cpp and file_win32.cpp.
#include "file.h"

#include <string>

namespace {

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
    }
    return "errore sconosciuto";
  }
};

}  // namespace

const std::error_category& categoria_file() {
  static const CategoriaFile categoria;
  return categoria;
}
