// The report's path as the file:// address told when it cannot be opened
// (apertura.h).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "apertura.h"

namespace {

struct CasoIndirizzo {
  std::string percorso;
  std::string indirizzo;
};
void PrintTo(const CasoIndirizzo& caso, std::ostream* os) {
  *os << caso.percorso;
}

class IndirizzoFile : public ::testing::TestWithParam<CasoIndirizzo> {};

TEST_P(IndirizzoFile, UnsafeBytesArePercentEncoded) {
  EXPECT_EQ(indirizzo_file(GetParam().percorso), GetParam().indirizzo);
}

INSTANTIATE_TEST_SUITE_P(
    Indirizzi, IndirizzoFile,
    ::testing::Values(
        CasoIndirizzo{"/tmp/a-b_c.d~e/indexs.html",
                      "file:///tmp/a-b_c.d~e/indexs.html"},
        CasoIndirizzo{"/home/io/due parole/indexs.html",
                      "file:///home/io/due%20parole/indexs.html"},
        // Each byte of a UTF-8 letter, in capital hexadecimal digits.
        CasoIndirizzo{"/città/indexs.html", "file:///citt%C3%A0/indexs.html"},
        CasoIndirizzo{"/100%#?&'\"<>\\x",
                      "file:///100%25%23%3F%26%27%22%3C%3E/x"},
        CasoIndirizzo{"/a\nb\x7f", "file:///a%0Ab%7F"},
        // A Windows path: forward slashes, the drive after the third one.
        CasoIndirizzo{"C:\\Utenti\\Io\\indexs.html",
                      "file:///C:/Utenti/Io/indexs.html"}));

}  // namespace
