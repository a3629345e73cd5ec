/*
 * Drives Avanzamento with made-up times and a callback that collects what it writes, so no test
 * has to wait or needs a terminal. The start is fixed at kInizio, later times go to aggiorna(),
 * and the collected pieces are compared whole. Together the tests settle when the line appears,
 * how often it is redrawn, and that cancella() or the destructor erases it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avanzamento.h"

namespace {

using std::chrono::milliseconds;
using Orologio = Avanzamento::Orologio;

const Orologio::time_point kInizio{};

struct Passo {
  int ms;             // time since the search started
  std::uint64_t fatti;  // of 200
  std::string atteso;   // what reaches the screen
};

// The literal is split after \x1b because a hex escape takes in all the hex digits that follow,
// the 7 included.
const std::string kPrimo = "\x1b" "7\tRicerca in corso... ";
const std::string kDopo = "\x1b" "8\x1b[K\tRicerca in corso... ";

// The line appears only after half a second, is redrawn at most four times
// a second and only when the figure changes, and never goes past 100%.
TEST(Avanzamento, ShowsLateRedrawsSeldomAndErasesOnce) {
  const Passo passi[] = {
      {100, 20, ""},  {500, 90, ""},           {501, 100, kPrimo + "50%"},
      {600, 110, ""}, {751, 100, ""},          {760, 130, kDopo + "65%"},
      {900, 140, ""}, {1100, 500, kDopo + "100%"},
  };
  std::vector<std::string> schermo;
  Avanzamento a(200, true,
                [&](std::string_view t) { schermo.emplace_back(t); }, kInizio);
  // The steps share one object, so each depends on the last drawing: 751 is 250 ms after 501 but
  // the figure is 50% again, while at 760 it is 130 of 200, or 65%.
  for (const Passo& p : passi) {
    schermo.clear();
    a.aggiorna(p.fatti, kInizio + milliseconds(p.ms));
    EXPECT_EQ(schermo.empty() ? "" : schermo.front(), p.atteso)
        << "a " << p.ms << " ms";
    EXPECT_LE(schermo.size(), 1u);
  }
  schermo.clear();
  a.cancella();
  a.cancella();
  EXPECT_EQ(schermo, std::vector<std::string>{"\x1b" "8\x1b[K"});
}

TEST(Avanzamento, ErasedWhenItGoesEvenWithoutCancella) {
  std::vector<std::string> schermo;
  {
    Avanzamento a(10, true,
                  [&](std::string_view t) { schermo.emplace_back(t); }, kInizio);
    a.aggiorna(3, kInizio + milliseconds(800));
  }
  EXPECT_EQ(schermo, (std::vector<std::string>{kPrimo + "30%",
                                               "\x1b" "8\x1b[K"}));
}

TEST(Avanzamento, NothingWhenInactiveOrShortOrEmpty) {
  std::vector<std::string> schermo;
  auto uscita = [&](std::string_view t) { schermo.emplace_back(t); };
  {
    // The braces make the destructors run before the check, as they too must write nothing.
    Avanzamento spento(10, false, uscita, kInizio);
    spento.aggiorna(5, kInizio + milliseconds(5000));
    Avanzamento breve(10, true, uscita, kInizio);
    breve.aggiorna(10, kInizio + milliseconds(400));
    breve.cancella();
    Avanzamento vuoto(0, true, uscita, kInizio);
    vuoto.aggiorna(0, kInizio + milliseconds(5000));
  }
  EXPECT_TRUE(schermo.empty());
}

}  // namespace
