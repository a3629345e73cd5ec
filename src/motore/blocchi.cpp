// The strings file read in blocks, with the bytes a block leaves carried.
#include "blocchi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

LettoreBlocchi::LettoreBlocchi(Sorgente& sorgente, std::uint64_t inizio,
                               std::uint64_t termine,
                               AvanzamentoLettura avanzamento,
                               std::size_t blocco)
    : sorgente_(sorgente),
      inizio_(inizio),
      posizione_(inizio),
      termine_(termine),
      avanzamento_(std::move(avanzamento)),
      // No larger than the bytes to read: a short file, a word read back.
      blocco_(static_cast<std::size_t>(
          std::min<std::uint64_t>(blocco, termine - inizio))),
      // Not cleared: only the bytes read are ever looked at.
      buffer_(
          std::make_unique_for_overwrite<char[]>(blocco_ + kRiportoMassimo)) {}

std::error_code LettoreBlocchi::leggi() {
  const auto n = static_cast<std::size_t>(
      std::min<std::uint64_t>(blocco_, termine_ - posizione_));
  std::size_t letti = 0;
  if (auto errore =
          sorgente_.leggi(posizione_, buffer_.get() + riporto_, n, letti))
    return errore;
  // A source that gives nothing would be read forever: it has ended.
  if (letti == 0 && n != 0) return ErroreFile::accorciato;
  posizione_ += letti;
  pieni_ = riporto_ + letti;
  riporto_ = 0;
  if (avanzamento_) avanzamento_(posizione_ - inizio_);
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
