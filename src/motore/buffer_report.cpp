// The report's double buffer: filling one, handing the other over.
#include "buffer_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "html.h"

BufferReport::BufferReport(Destinazione& destinazione, std::size_t soglia)
    : destinazione_(destinazione),
      soglia_(soglia),
      capienza_(soglia + kRiservaMassima),
      buffer_(std::make_unique_for_overwrite<char[]>(capienza_)),
      in_scrittura_(std::make_unique_for_overwrite<char[]>(capienza_)) {}

BufferReport::~BufferReport() { destinazione_.completa(); }

void BufferReport::scrivi(std::string_view markup) {
  riservati_ = 0;  // room reserved before is not to be used after this
  // Markup longer than the free room goes through the buffer in pieces:
  // the destination may read the bytes after scrivi() returns, and only
  // the buffers are sure to outlive that.
  while (markup.size() > capienza_ - usati_) {
    const std::size_t pezzo = capienza_ - usati_;
    std::memcpy(buffer_.get() + usati_, markup.data(), pezzo);
    usati_ += pezzo;
    markup.remove_prefix(pezzo);
    scarica();
  }
  if (!markup.empty())
    std::memcpy(buffer_.get() + usati_, markup.data(), markup.size());
  usati_ += markup.size();
  forse_scarica();
}

void BufferReport::scrivi_valore(std::string_view valore) {
  constexpr std::size_t kPezzo = kRiservaMassima / kMassimoHtmlPerByte;
  while (!valore.empty()) {
    // A long value goes in pieces, cut where no UTF-8 sequence is split.
    const std::size_t n =
        valore.size() > kPezzo ? taglio_html(valore, kPezzo) : valore.size();
    char* o = riserva(kMassimoHtmlPerByte * n);
    usa(static_cast<std::size_t>(scrivi_html(o, valore.substr(0, n)) - o));
    forse_scarica();
    valore.remove_prefix(n);
  }
}

char* BufferReport::riserva(std::size_t n) {
  if (n > kRiservaMassima) riserva_superata(n);
  if (capienza_ - usati_ < n) scarica();
  riservati_ = n;
  return buffer_.get() + usati_;
}

void BufferReport::riserva_superata(std::size_t n) const {
  // Whether the message is written or not, the program stops next.
  (void)std::fprintf(stderr,
                     "ricerca: errore interno: %zu byte scritti nel buffer "
                     "del report, %zu riservati\n",
                     n, riservati_);
  std::abort();
}

// Hands the full buffer over and goes on in the other one, which the
// destination has finished with once scrivi() returns.
void BufferReport::scarica() {
  riservati_ = 0;  // the room reserved was in the buffer handed over
  if (usati_ == 0) return;
  if (!errore_) {
    errore_ = destinazione_.scrivi(buffer_.get(), usati_);
    std::swap(buffer_, in_scrittura_);
  }
  usati_ = 0;
}

std::error_code BufferReport::termina() {
  scarica();
  std::error_code completata = destinazione_.completa();
  if (!errore_) errore_ = completata;
  return errore_;
}
