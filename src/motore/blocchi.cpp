// The strings file read in blocks, with the bytes a block leaves carried.
#include "blocchi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

LettoreBlocchi::LettoreBlocchi(FileLettura& file, std::uint64_t inizio,
                               std::uint64_t fine, Letti letti,
                               std::size_t blocco)
    : file_(file),
      inizio_(inizio),
      posizione_(inizio),
      fine_(fine),
      letti_(std::move(letti)),
      blocco_(blocco),
      // Not cleared: only the bytes read are ever looked at.
      buffer_(
          std::make_unique_for_overwrite<char[]>(blocco + kRiportoMassimo)) {}

std::error_code LettoreBlocchi::leggi() {
  const auto n = static_cast<std::size_t>(
      std::min<std::uint64_t>(blocco_, fine_ - posizione_));
  if (auto errore = file_.leggi(posizione_, buffer_.get() + riporto_, n))
    return errore;
  posizione_ += n;
  pieni_ = riporto_ + n;
  riporto_ = 0;
  if (letti_) letti_(posizione_ - inizio_);
  return {};
}

void LettoreBlocchi::riporta(std::size_t usati) {
  const std::size_t riporto = pieni_ - usati;
  if (riporto > kRiportoMassimo) riporto_eccessivo(riporto);
  std::memmove(buffer_.get(), buffer_.get() + usati, riporto);
  riporto_ = riporto;
}

void LettoreBlocchi::riporto_eccessivo(std::size_t riporto) {
  // The program stops at once; the message is all it can still do.
  (void)std::fprintf(stderr,
                     "ricerca: errore interno: %zu byte da riportare al blocco "
                     "seguente, %zu al massimo\n",
                     riporto, kRiportoMassimo);
  std::abort();
}
