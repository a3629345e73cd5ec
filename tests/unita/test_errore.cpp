// The causes of the file services' failures, as the commands' messages
// show them (errore.h).
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <system_error>

#include "errore.h"
#include "file.h"

namespace {

// Checks that causa_in_italiano turns an error code into the exact Italian words expected for it.
// Each row of the table at the bottom pairs a code with its text, and the one parameterised test
// runs once per row. The codes come from the system, generic and ErroreFile sets, so a row fixes
// the category as well as the number.
struct CasoCausa {
  std::error_code errore;
  std::string testo;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoCausa; without it a failing row would print as raw bytes.
void PrintTo(const CasoCausa& caso, std::ostream* os) {
  *os << caso.errore.category().name() << ' ' << caso.errore.value() << ' '
      << caso.testo;
}

class CausaInItaliano : public ::testing::TestWithParam<CasoCausa> {};

TEST_P(CausaInItaliano, SaysWhyInItalian) {
  EXPECT_EQ(causa_in_italiano(GetParam().errore), GetParam().testo);
}

std::error_code di_sistema(int numero) {
  return {numero, std::system_category()};
}

// EIO appears under both the system and the generic category, which compare unequal as error codes
// yet must give the same words. Rows are named by index because texts hold spaces and repeat
// (EACCES and EPERM), which test names may not; a row inserted midway renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cause, CausaInItaliano,
    ::testing::Values(
        CasoCausa{di_sistema(ENOSPC), "spazio esaurito sul disco"},
        CasoCausa{di_sistema(EDQUOT), "quota del disco superata"},
        CasoCausa{di_sistema(EACCES), "permesso negato"},
        CasoCausa{di_sistema(EPERM), "permesso negato"},
        CasoCausa{di_sistema(EROFS), "file system in sola lettura"},
        CasoCausa{di_sistema(EISDIR), "è una cartella"},
        CasoCausa{di_sistema(EFBIG), "file troppo grande"},
        CasoCausa{di_sistema(EOVERFLOW),
                  "file troppo grande per questo sistema"},
        CasoCausa{di_sistema(EIO),
                  "errore di lettura o scrittura sul dispositivo"},
        CasoCausa{std::make_error_code(std::errc::io_error),
                  "errore di lettura o scrittura sul dispositivo"},
        CasoCausa{make_error_code(ErroreFile::cartella), "è una cartella"},
        CasoCausa{make_error_code(ErroreFile::non_regolare),
                  "non è un file regolare"},
        CasoCausa{make_error_code(ErroreFile::protetto),
                  "il file è protetto da scrittura"},
        CasoCausa{make_error_code(ErroreFile::accorciato),
                  "il file è stato accorciato durante la lettura"},
        CasoCausa{make_error_code(ErroreFile::troppi_temporanei),
                  "troppi file temporanei aperti insieme"},
        // No words for it: its number, which a search on the web finds.
        CasoCausa{di_sistema(ENAMETOOLONG),
                  "errore di sistema " + std::to_string(ENAMETOOLONG)}),
    [](const auto& caso) { return std::to_string(caso.index); });

}  // namespace
