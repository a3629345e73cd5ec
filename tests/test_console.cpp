// The key read's grouping of a terminal's bytes into key presses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console_interna.h"

namespace {

// Each case is measured twice: once as if more bytes could follow, once as if the input had
// stopped there.
struct CasoMisura {
  std::string nome;
  std::string byte;
  std::size_t lunghezza;  // with more bytes possibly to come (0: wait)
  std::size_t completo;   // when nothing more comes
};
void PrintTo(const CasoMisura& caso, std::ostream* os) { *os << caso.nome; }

class MisuraTasto : public ::testing::TestWithParam<CasoMisura> {};

TEST_P(MisuraTasto, TakesOneWholeKeyAndWaitsOnlyForAnUnfinishedOne) {
  const CasoMisura& caso = GetParam();
  EXPECT_EQ(misura_tasto(caso.byte, false), caso.lunghezza);
  EXPECT_EQ(misura_tasto(caso.byte, true), caso.completo);
}

// Esc is the hard case, being a key and also the start of others. Two of them wait, as "\x1b[A"
// with an Esc before it is one key of 4 bytes; once an x follows instead, the first Esc is a key
// alone, of length 1. A sequence cut short, such as "\x1b[15", is taken whole when nothing more
// comes, all 4 bytes, but a character cut short gives up only its first byte. The names become
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Console, MisuraTasto,
    ::testing::Values(
        // A letter acts at once, whatever follows it.
        CasoMisura{"Letter", "e", 1, 1},
        CasoMisura{"LetterThenMore", "ex\x1b", 1, 1},
        CasoMisura{"LoneEscWaits", "\x1b", 0, 1},
        CasoMisura{"CsiArrowThenLetter", "\x1b[Ax", 3, 3},
        CasoMisura{"CsiWithParameters", "\x1b[1;5C", 6, 6},
        CasoMisura{"CsiTilde", "\x1b[15~z", 5, 5},
        CasoMisura{"CsiCutShortWaits", "\x1b[15", 0, 4},
        CasoMisura{"CsiEndedByAControlByte", "\x1b[1\r", 3, 3},
        CasoMisura{"Ss3", "\x1bOR", 3, 3},
        CasoMisura{"Ss3WithParameter", "\x1bO2S", 4, 4},
        CasoMisura{"LinuxConsoleF1", "\x1b[[A", 4, 4},
        CasoMisura{"LinuxConsoleCutShortWaits", "\x1b[[", 0, 3},
        CasoMisura{"AltLetter", "\x1bs", 2, 2},
        CasoMisura{"AltAccentedLetter", "\x1b\xc3\xa8", 3, 3},
        CasoMisura{"AltArrow", "\x1b\x1b[A", 4, 4},
        CasoMisura{"TwoEscWait", "\x1b\x1b", 0, 1},
        CasoMisura{"EscThenEscAndLetter", "\x1b\x1bx", 1, 1},
        CasoMisura{"TwoByteCharacter", "\xc3\xa8x", 2, 2},
        CasoMisura{"ThreeByteCharacter", "\xe2\x82\xac", 3, 3},
        CasoMisura{"FourByteCharacter", "\xf0\x9f\x98\x80", 4, 4},
        CasoMisura{"CharacterCutShortWaits", "\xe2\x82", 0, 1},
        CasoMisura{"LeadByteThenALetter", "\xe8x", 1, 1},
        CasoMisura{"StrayContinuationByte", "\x82", 1, 1},
        CasoMisura{"ControlByte", "\x04", 1, 1}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
