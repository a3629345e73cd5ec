// The progress line of a long search: "\tRicerca in corso... 42%", shown on
// a terminal once the search has run for half a second, redrawn a few
// times a second, and erased before anything else is written, so that the
// screen is left as it would be without it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class Avanzamento {
 public:
  using Orologio = std::chrono::steady_clock;
  using Uscita = std::function<void(std::string_view)>;

  static constexpr std::chrono::milliseconds kAttesa{500};
  static constexpr std::chrono::milliseconds kIntervallo{250};

  // `totale` units of work, starting now. With `attivo` false it never
  // writes anything (standard output is not a terminal). `uscita` gets the
  // bytes to put on the screen at once.
  Avanzamento(std::uint64_t totale, bool attivo, Uscita uscita,
              Orologio::time_point inizio = Orologio::now());
  ~Avanzamento();
  Avanzamento(const Avanzamento&) = delete;
  Avanzamento& operator=(const Avanzamento&) = delete;

  // `fatti` units of the total are done.
  void aggiorna(std::uint64_t fatti, Orologio::time_point adesso = Orologio::now());
  // Takes the line off the screen, if it is there.
  void cancella();

 private:
  std::uint64_t totale_;
  bool attivo_;
  Uscita uscita_;
  Orologio::time_point inizio_;
  Orologio::time_point ultimo_;  // when the line was last drawn
  bool mostrato_ = false;
  int percento_ = -1;  // what the line shows
};

// The progress of a search on the console: active when standard output is
// a terminal wide enough for the line.
Avanzamento avanzamento_su_console(std::uint64_t totale);
