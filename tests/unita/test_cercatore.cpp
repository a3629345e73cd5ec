// The text finder against std::string_view::find, on both code paths.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cercatore.h"

namespace {

// Both variants of the text search against std::string_view::find, on
// random stretches of a two-letter text (so that the first and last byte
// of the text match often) of every length around the 32-byte step.
TEST(Cercatore, FindsWhatFindFinds) {
  std::mt19937 caso(99);
  for (int prova = 0; prova < 5000; ++prova) {
    std::string pagliaio;
    std::size_t lunghezza = caso() % 200;
    for (std::size_t i = 0; i < lunghezza; ++i) pagliaio += "ab"[caso() % 2];
    std::string ago;
    std::size_t lunghezza_ago = 1 + caso() % 40;
    for (std::size_t i = 0; i < lunghezza_ago; ++i)
      ago += "ab"[caso() % 8 == 0];
    std::size_t da = lunghezza ? caso() % (lunghezza + 1) : 0;
    std::size_t a = da + (lunghezza > da ? caso() % (lunghezza - da + 1) : 0);
    // In a buffer of its own, so that a sanitizer sees any read past it.
    std::vector<char> zona(pagliaio.begin() + da, pagliaio.begin() + a);
    const char* inizio = zona.data();
    const char* fine = inizio + zona.size();
    std::size_t dove = std::string_view(inizio, zona.size()).find(ago);
    const char* atteso =
        dove == std::string_view::npos ? nullptr : inizio + dove;
    for (Variante variante : {Variante::vettoriale, Variante::semplice}) {
      Cercatore cercatore(ago, variante);
      ASSERT_EQ(cercatore.trova(inizio, fine), atteso)
          << "ago \"" << ago << "\" in \""
          << std::string_view(inizio, zona.size()) << "\"";
    }
  }
}

}  // namespace
