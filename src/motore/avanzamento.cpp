// The progress line's timing and percentages.
#include "avanzamento.h"

#include <string>
#include <utility>

// Decides when a progress line is drawn, redrawn or removed, through the callbacks it is given.
Avanzamento::Avanzamento(std::uint64_t totale, bool attivo, Schermo schermo,
                         Orologio::time_point inizio)
    : totale_(totale),
      attivo_(attivo),
      schermo_(std::move(schermo)),
      inizio_(inizio),
      ultimo_(inizio) {}

Avanzamento::~Avanzamento() { cancella(); }

void Avanzamento::aggiorna(std::uint64_t fatti, Orologio::time_point adesso) {
  if (!attivo_ || totale_ == 0) return;
  // The first draw needs more than 500 ms from the start, later ones at least 250 ms from the
  // last.
  if (!iniziata_ ? adesso - inizio_ <= kAttesa : adesso - ultimo_ < kIntervallo)
    return;
  // Capped at the total: 3 of 8 gives 37, 9 of 8 gives 100.
  int percento =
      static_cast<int>((fatti < totale_ ? fatti : totale_) * 100 / totale_);
  // Returning here leaves ultimo_ alone, so the next changed figure need not wait another
  // interval.
  if (percento == percento_ &&
      !(schermo_.da_ridisegnare && schermo_.da_ridisegnare()))
    return;
  schermo_.mostra("\tRicerca in corso... " + std::to_string(percento) + "%");
  iniziata_ = true;
  percento_ = percento;
  ultimo_ = adesso;
}

void Avanzamento::cancella() {
  if (!iniziata_) return;
  schermo_.togli();
  iniziata_ = false;
}
