// Cases of keys typed in a line, the same for the line editor at the
// terminal model (test_editor_riga.cpp) and at emulated terminals
// (test_editor_vterm.cpp): each test adds its own. A script's keys are
// those both know: {sx} {dx} {ini} {fin} {bs} {canc} {cu} {su} {giu} and
// {incolla:text}.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "casi.h"

struct CasoTasti {
  std::string nome, script, testo;
  std::size_t cursore;  // in cells
};
using casi::PrintTo;

inline const CasoTasti kCasiTastiComuni[] = {
    {"WideLeftRightTyped", "漢字あ{sx}{dx}ZZ", "漢字あZZ", 5},
    {"Inserted", "abc{sx}{sx}X", "aXbc", 2},
    {"Home", "abc{ini}X", "Xabc", 1},
    {"HomeEnd", "abc{ini}{fin}X", "abcX", 4},
    {"Backspace", "abc{sx}{bs}", "ac", 1},
    {"BackspaceAtStart", "abc{ini}{bs}", "abc", 0},
    {"Delete", "abc{ini}{canc}", "bc", 0},
    {"DeleteAtEnd", "abc{canc}", "abc", 3},
    {"CtrlU", "abcd{sx}{sx}{cu}", "cd", 0},
    {"EmojiBackspace", "😀x{sx}{bs}", "x", 0},
    {"EmojiDelete", "😀😀{ini}{dx}{canc}", "😀", 1},
    {"MarkHomeEnd", "caffe\u0301 ok{ini}{fin}", "caffe\u0301 ok", 8},
    {"LeftSkipsMark", "caffe\u0301{sx}X", "caffXe\u0301", 5},
    {"BackspaceTakesMark", "caffe\u0301{bs}", "caffe", 5},
    {"DeleteTakesMark", "caffe\u0301{sx}{canc}", "caff", 4},
    {"RightOverWide", "漢字{ini}{dx}X", "漢X字", 2},
    {"Paste", "ab{sx}{incolla:XY 漢}", "aXY 漢b", 5},
    {"NoHistory", "ab{su}{giu}", "ab", 2},
};

// The shared cases, then a test's own.
template <std::size_t N>
std::vector<CasoTasti> con_i_comuni(const CasoTasti (&propri)[N]) {
  std::vector<CasoTasti> casi(std::begin(kCasiTastiComuni),
                              std::end(kCasiTastiComuni));
  casi.insert(casi.end(), std::begin(propri), std::end(propri));
  return casi;
}
