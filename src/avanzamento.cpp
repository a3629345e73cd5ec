#include "avanzamento.h"

#include <utility>

#include "console.h"

namespace {

// Save the cursor, and go back to it erasing the rest of its line: the
// line is drawn where the cursor stands and leaves it there.
constexpr std::string_view kSalvaCursore = "\x1b" "7";
constexpr std::string_view kTornaECancella = "\x1b" "8" "\x1b[K";

}  // namespace

Avanzamento::Avanzamento(std::uint64_t totale, bool attivo, Uscita uscita,
                         Orologio::time_point inizio)
    : totale_(totale),
      attivo_(attivo),
      uscita_(std::move(uscita)),
      inizio_(inizio),
      ultimo_(inizio) {}

// May still call togli, so whatever the callbacks refer to must outlive this object.
Avanzamento::~Avanzamento() { cancella(); }

void Avanzamento::aggiorna(std::uint64_t fatti, Orologio::time_point adesso) {
  if (!attivo_ || totale_ == 0) return;
  if (!mostrato_ ? adesso - inizio_ <= kAttesa : adesso - ultimo_ < kIntervallo)
    return;
  int percento =
      static_cast<int>((fatti < totale_ ? fatti : totale_) * 100 / totale_);
  if (percento == percento_) return;
  std::string riga(mostrato_ ? kTornaECancella : kSalvaCursore);
  riga += "\tRicerca in corso... ";
  riga += std::to_string(percento);
  riga += '%';
  uscita_(riga);
  mostrato_ = true;
  percento_ = percento;
  ultimo_ = adesso;
}

void Avanzamento::cancella() {
  if (!mostrato_) return;
  uscita_(kTornaECancella);
  mostrato_ = false;
}

Avanzamento avanzamento_su_console(std::uint64_t totale) {
  // The line runs to column 40 at most when drawn after the prompt's tab;
  // on a narrower terminal it would wrap, and could not be erased.
  const bool attivo = colonne_uscita() >= 48;
  return Avanzamento(totale, attivo, [](std::string_view t) {
    scrivi(t);
    svuota_uscita();
  });
}
