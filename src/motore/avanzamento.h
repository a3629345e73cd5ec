// The progress line of a long search: "\tRicerca in corso... 42%", shown on
// a terminal once the search has run for half a second, redrawn a few
// times a second, and taken away before anything else is written, so that
// the screen is left as it would be without it. Where the line goes is
// the caller's to say: this layer knows no console.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

class Avanzamento {
 public:
  using Orologio = std::chrono::steady_clock;
  // Where the line goes: drawn (in place of the one before), taken away;
  // and whether something else took it away or changed the window since
  // it was drawn (a stop, a resize), so that it is drawn again at the next
  // redraw even with the same figure (none: never).
  struct Schermo {
    std::function<void(std::string_view riga)> mostra;
    std::function<void()> togli;
    std::function<bool()> da_ridisegnare = {};
  };

  static constexpr std::chrono::milliseconds kAttesa{500};
  static constexpr std::chrono::milliseconds kIntervallo{250};

  // `totale` units of work, starting at `inizio`. With `attivo` false it
  // never draws anything (standard output is not a terminal).
  Avanzamento(std::uint64_t totale, bool attivo, Schermo schermo,
              Orologio::time_point inizio = Orologio::now());
  ~Avanzamento();
  Avanzamento(const Avanzamento&) = delete;
  Avanzamento& operator=(const Avanzamento&) = delete;

  // `fatti` units of the total are done.
  void aggiorna(std::uint64_t fatti,
                Orologio::time_point adesso = Orologio::now());
  // Takes the line off the screen, if it is there.
  void cancella();

 private:
  std::uint64_t totale_;
  bool attivo_;
  Schermo schermo_;
  Orologio::time_point inizio_;
  Orologio::time_point ultimo_;  // when the line was last drawn
  // The line was drawn once: from then on it is redrawn every interval.
  // Whether it is on the screen now is the screen's to know (a stop takes
  // it away behind this code's back): da_ridisegnare says.
  bool iniziata_ = false;
  int percento_ = -1;  // what the line was drawn with
};
