// The progress line: when it shows, how often it is redrawn, and that it
// is always taken away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avanzamento.h"

namespace {

using std::chrono::milliseconds;
using Orologio = Avanzamento::Orologio;

const Orologio::time_point kInizio{};

// What reaches the screen, one entry per call: the line drawn, or "togli".
struct Schermo {
  std::vector<std::string> chiamate;
  Avanzamento::Schermo collega() {
    return {[this](std::string_view riga) { chiamate.emplace_back(riga); },
            [this] { chiamate.emplace_back("togli"); }};
  }
};

struct Passo {
  int ms;               // since the search started
  std::uint64_t fatti;  // of 200
  std::string atteso;   // the line drawn, if any
};

// The line appears only after half a second, is redrawn at most four times
// a second and only when the figure changes, never goes past 100%, and is
// taken away once.
TEST(Avanzamento, ShowsLateRedrawsSeldomAndGoesOnce) {
  const std::string riga = "\tRicerca in corso... ";
  const Passo passi[] = {
      {100, 20, ""},
      {500, 90, ""},
      {501, 100, riga + "50%"},
      {600, 110, ""},
      {751, 100, ""},
      {760, 130, riga + "65%"},
      {900, 140, ""},
      {1100, 500, riga + "100%"},
  };
  Schermo schermo;
  Avanzamento a(200, true, schermo.collega(), kInizio);
  for (const Passo& p : passi) {
    schermo.chiamate.clear();
    a.aggiorna(p.fatti, kInizio + milliseconds(p.ms));
    EXPECT_EQ(schermo.chiamate.empty() ? "" : schermo.chiamate.front(),
              p.atteso)
        << "a " << p.ms << " ms";
    EXPECT_LE(schermo.chiamate.size(), 1u);
  }
  schermo.chiamate.clear();
  a.cancella();
  a.cancella();
  EXPECT_EQ(schermo.chiamate, std::vector<std::string>{"togli"});
}

// Taken away by something else (a stop) or the window resized: drawn again
// at the next redraw, with the same figure, and only then.
TEST(Avanzamento, DrawnAgainWhenAskedEvenWithTheSameFigure) {
  std::vector<std::string> chiamate;
  bool da_ridisegnare = false;
  Avanzamento a(
      100, true,
      {[&](std::string_view riga) { chiamate.emplace_back(riga); },
       [&] { chiamate.emplace_back("togli"); }, [&] { return da_ridisegnare; }},
      kInizio);
  a.aggiorna(10, kInizio + milliseconds(600));
  a.aggiorna(10, kInizio + milliseconds(900));
  da_ridisegnare = true;
  a.aggiorna(10, kInizio + milliseconds(1000));  // too soon after the last
  a.aggiorna(10, kInizio + milliseconds(1200));
  EXPECT_EQ(chiamate, (std::vector<std::string>{"\tRicerca in corso... 10%",
                                                "\tRicerca in corso... 10%"}));
}

TEST(Avanzamento, TakenAwayWhenItGoesEvenWithoutCancella) {
  Schermo schermo;
  {
    Avanzamento a(10, true, schermo.collega(), kInizio);
    a.aggiorna(3, kInizio + milliseconds(800));
  }
  EXPECT_EQ(schermo.chiamate,
            (std::vector<std::string>{"\tRicerca in corso... 30%", "togli"}));
}

TEST(Avanzamento, NothingWhenInactiveOrShortOrEmpty) {
  Schermo schermo;
  {
    Avanzamento spento(10, false, schermo.collega(), kInizio);
    spento.aggiorna(5, kInizio + milliseconds(5000));
    Avanzamento breve(10, true, schermo.collega(), kInizio);
    breve.aggiorna(10, kInizio + milliseconds(400));
    breve.cancella();
    Avanzamento vuoto(0, true, schermo.collega(), kInizio);
    vuoto.aggiorna(0, kInizio + milliseconds(5000));
  }
  EXPECT_TRUE(schermo.chiamate.empty());
}

}  // namespace
