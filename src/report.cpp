/*
 * Collects the report's HTML in one of two buffers and hands it to the destination, going on in
 * the other. Markup goes in as it is through Report::scrivi(), while values are escaped by
 * scrivi_html() into room taken with riserva() and then claimed with usa(). A failed write clears
 * ok_, so the page functions need not check each write and the outcome comes from termina(). The
 * page's parts must come in order: scrivi_testa() opens the hit table, the hit rows follow, and
 * scrivi_coda() closes it, copies the file's content and ends the document.
 */
#include "report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "file.h"
#include "testo.h"

Report::Report(Destinazione& destinazione)
    : destinazione_(destinazione),
      buffer_(std::make_unique_for_overwrite<char[]>(kCapienza)),
      in_scrittura_(std::make_unique_for_overwrite<char[]>(kCapienza)) {}

// Does not hand over what is still in buffer_: termina() must have been called for the last bytes
// to reach the destination.
Report::~Report() { destinazione_.completa(); }

void Report::scrivi(std::string_view markup) {
  riservati_ = 0;  // room reserved before is not to be used after this
  // Markup longer than the free room goes through the buffer in pieces:
  // the destination may read the bytes after scrivi() returns, and only
  // the buffers are sure to outlive that.
  while (markup.size() > kCapienza - usati_) {
    // May be 0 when the buffer is full; scarica() then frees all of it, so the loop still
    // advances.
    const std::size_t pezzo = kCapienza - usati_;
    std::memcpy(buffer_.get() + usati_, markup.data(), pezzo);
    usati_ += pezzo;
    markup.remove_prefix(pezzo);
    scarica();
  }
  // An empty view may have a null pointer, which memcpy must not be given even for 0 bytes.
  if (!markup.empty())
    std::memcpy(buffer_.get() + usati_, markup.data(), markup.size());
  usati_ += markup.size();
  forse_scarica();
}

void Report::scrivi_valore(std::string_view valore) {
  // The longest piece whose worst case, every byte becoming kMassimoHtmlPerByte, still fits in
  // what riserva() grants.
  constexpr std::size_t kPezzo = kRiservaMassima / kMassimoHtmlPerByte;
  while (!valore.empty()) {
    // A long value goes in pieces, cut where no UTF-8 sequence is split:
    // before a byte that does not continue one (or after three that do).
    std::size_t n = valore.size();
    if (n > kPezzo) {
      n = kPezzo;
      // If a four-byte sequence starts at kPezzo - 2, the bytes at kPezzo and kPezzo - 1 continue
      // it, so n goes back twice and the whole sequence opens the next piece.
      for (int passo = 0;
           passo < 3 && (static_cast<unsigned char>(valore[n]) & 0xC0) == 0x80;
           ++passo)
        --n;
    }
    // Room is reserved for the worst case, then only the bytes really written are claimed.
    char* o = riserva(kMassimoHtmlPerByte * n);
    usa(static_cast<std::size_t>(scrivi_html(o, valore.substr(0, n)) - o));
    forse_scarica();
    valore.remove_prefix(n);
  }
}

// Gives n contiguous bytes, handing the buffer over first if its free end is too short. The
// pointer holds only until the next scrivi(), riserva() or scarica(), which may change buffers or
// reserve anew.
char* Report::riserva(std::size_t n) {
  if (n > kRiservaMassima) riserva_superata(n);
  if (kCapienza - usati_ < n) scarica();
  riservati_ = n;
  return buffer_.get() + usati_;
}

void Report::riserva_superata(std::size_t n) const {
  std::fprintf(stderr,
               "ricerca: errore interno: %zu byte scritti nel buffer del "
               "report, %zu riservati\n",
               n, riservati_);
  std::abort();
}

// Hands the full buffer over and goes on in the other one, which the
// destination has finished with once scrivi() returns.
void Report::scarica() {
  riservati_ = 0;  // the room reserved was in the buffer handed over
  if (usati_ == 0) return;
  // After a failure the bytes are dropped but usati_ still returns to 0, so callers can go on
  // writing without running out of room.
  if (ok_) {
    ok_ = destinazione_.scrivi(buffer_.get(), usati_);
    std::swap(buffer_, in_scrittura_);
  }
  usati_ = 0;
}

// The last bytes must be handed over before completa(). Its result counts too, since a destination
// that writes on another thread may learn of a failure only after its scrivi() has returned.
bool Report::termina() {
  scarica();
  if (!destinazione_.completa()) ok_ = false;
  return ok_;
}

void scrivi_testa(Report& r, std::string_view testo) {
  r.scrivi(
      "<html>\n\t<head>\n\t\t<meta charset=\"utf-8\">\n"
      "\t\t<title>ricerca di stringhe e sottostringhe</title>\n"
      "\n\t<script type=\"text/javascript\">"
      "\n\tfunction visualizzatesto(){"
      "\n\ta = document.getElementById(\"testo\").style.display;"
      "\n\tif (a == \"none\") document.getElementById(\"testo\").style.display"
      " = \"block\";"
      "\n\telse document.getElementById(\"testo\").style.display = \"none\";"
      "\n\t}"
      "\n\t</script>"
      "\n\t</head>\n\t<body>\n\t<button onclick=\"location.href = '");
  // Copied unescaped into a quoted script string inside a quoted attribute, so the address must
  // contain neither kind of quote.
  r.scrivi(INDIRIZZO_BLOG);
  r.scrivi(
      "';\">blog dorvikap</button>\n\t<center>"
      "\n\t<font style=\"color : brown; font-size : 20pt; font-family : "
      "cursive;\">Ricerca di stringhe e sottostringhe</font><br><br>"
      "\n\t<font style=\"color : blue; font-size : 13pt; font-family : "
      "cursive;\">Quastelli Brenvaldo I.T.I.S. Ludresco Pervadini - Grevona "
      "classe 4 INF corso serale</font><br><br>"
      "\n\t<font style=\"color : blue; font-size : 13pt; font-family : "
      "cursive;\">16/09/2010</font><br><br>"
      "\n\t<font style=\"color : brown; font-size : 15pt; font-family : "
      "cursive;\">Risultati per la stringha : ");
  // Escaped, unlike the markup around it: a '<' in the search text must show as a character and
  // not open a tag.
  r.scrivi_valore(testo);
  r.scrivi(
      " </font><br><br>"
      "\n\t<table align=\"center\" width=\"600px\" style=\"border : 1px solid "
      "black\">"
      "\n\t<tr><td align=\"center\"><font style=\"color : red; font-size : "
      "20pt; font-family : cursive;\">Sottostringhe trovate</font></td></tr>"
      "\n\t<tr><td></td></tr>");
}

void scrivi_riga_trovata(Report& r, std::string_view parola) {
  r.scrivi(
      "\n\t<tr><td style=\"color : black; font-size : 13pt; font-family : "
      "cursive;\">");
  r.scrivi_valore(parola);
  r.scrivi("</td></tr>");
}

// Closes the table opened by scrivi_testa() and leaves open the one with id "testo", which the
// head's script shows and hides by that id. The content rows go in next, and scrivi_chiusura()
// closes it.
void scrivi_riepilogo(Report& r, std::string_view testo, std::uint64_t esatte,
                      std::uint64_t sottostringhe) {
  if (sottostringhe == 0) {
    r.scrivi(
        "\n\t<tr><td style=\"color : black; font-size : 13pt; font-family : "
        "cursive;\">Nessuna sottostringa trovata</td></tr>");
  } else {
    r.scrivi(
        "\n\t<tr><td style=\"color : blue; font-size : 11pt; font-family : "
        "cursive;\">Sottostringhe trovate : ");
    r.scrivi(std::to_string(sottostringhe));
    r.scrivi("</td></tr>");
  }
  r.scrivi("\n\t<tr><td></td></tr>\n\t</table>\n\t<br><br>");
  r.scrivi(
      "\n\t<font style=\"color : brown; font-size : 15pt; font-family : "
      "cursive;\">La stringa '");
  r.scrivi_valore(testo);
  if (esatte != 0) {
    r.scrivi("' è presente nel file ");
    r.scrivi(std::to_string(esatte));
    r.scrivi(" volte</font><br><br>");
  } else {
    r.scrivi("' non è presente nel file</font><br><br>");
  }
  r.scrivi(
      "\n\t<button onclick=\"visualizzatesto();\">visualizza contenuto "
      "file</button><br><br>"
      "\n\t<table id=\"testo\" width=\"600px\" style=\"border : 1px solid "
      "yellow; display : none;\">");
}

void scrivi_chiusura(Report& r) {
  r.scrivi("\n\t</table>\n\t</center>\n\t</body>\n</html>");
}

bool scrivi_riga_trovata(Report& r, FileLettura& file, std::uint64_t inizio,
                         std::uint64_t lunghezza) {
  r.scrivi(
      "\n\t<tr><td style=\"color : black; font-size : 13pt; font-family : "
      "cursive;\">");
  constexpr std::size_t kPezzo = 64 * 1024;
  // The 3 extra bytes are for the carried ones: the cut below is never more than 3 bytes before
  // the end.
  std::vector<char> buffer(kPezzo + 3);
  auto continua = [&buffer](std::size_t i) {
    return (static_cast<unsigned char>(buffer[i]) & 0xC0) == 0x80;
  };
  std::size_t riporto = 0;
  while (lunghezza > 0) {
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPezzo, lunghezza));
    if (!file.leggi(inizio, buffer.data() + riporto, n)) {
      // The row is closed on a read error too, so that the markup after it stays outside the cell.
      r.scrivi("</td></tr>");
      return false;
    }
    inizio += n;
    lunghezza -= n;
    const std::size_t pronti = riporto + n;
    // The word must come out as if escaped whole: while bytes follow, the
    // piece ends before a byte that does not continue a UTF-8 sequence (or
    // after three that do), and the bytes after the cut wait for the next.
    std::size_t taglio = pronti;
    // While bytes remain, n was a full kPezzo, so the three indexes are in range; a short last
    // piece never gets to them. If the piece ends in 0xE2, 0x82, the cut falls before 0xE2 and
    // those 2 bytes are carried over.
    if (lunghezza > 0 &&
        !(continua(pronti - 1) && continua(pronti - 2) && continua(pronti - 3))) {
      taglio = pronti - 1;
      while (continua(taglio)) --taglio;
    }
    r.scrivi_valore(std::string_view(buffer.data(), taglio));
    riporto = pronti - taglio;
    std::memmove(buffer.data(), buffer.data() + taglio, riporto);
  }
  r.scrivi("</td></tr>");
  return true;
}

bool copia_contenuto(Report& report, FileLettura& file,
                     std::uint64_t dimensione, const Letti& letti) {
  constexpr std::size_t kBlocco = 256 * 1024;
  // The carried bytes come before each new block, so elenco.blocco() must leave at most 4 of them
  // unused.
  std::vector<char> buffer(kBlocco + 4);
  std::size_t riporto = 0;
  ElencoContenuto elenco(report);
  // A file of 600 KiB is read as 256, 256 and 88 KiB. With dimensione 0 the body still runs once,
  // so the listing gets its closing call with ultimo true.
  for (std::uint64_t letti_fin_qui = 0;;) {
    const auto n_letti = static_cast<std::size_t>(
        std::min<std::uint64_t>(kBlocco, dimensione - letti_fin_qui));
    if (!file.leggi(letti_fin_qui, buffer.data() + riporto, n_letti))
      return false;
    letti_fin_qui += n_letti;
    // Gets the total read so far, not the size of this block.
    if (letti) letti(letti_fin_qui);
    const bool ultimo = letti_fin_qui == dimensione;
    std::size_t n = riporto + n_letti;
    std::size_t usati = elenco.blocco(buffer.data(), n, ultimo);
    riporto = n - usati;
    std::memmove(buffer.data(), buffer.data() + usati, riporto);
    // A failed write ends the copy early but still returns true: the result speaks of reading
    // alone, and the write error stays in the report.
    if (ultimo || !report.ok()) return true;
  }
}

bool scrivi_coda(Report& report, std::string_view testo, std::uint64_t esatte,
                 std::uint64_t sottostringhe, FileLettura& file,
                 std::uint64_t dimensione, const Letti& letti) {
  scrivi_riepilogo(report, testo, esatte, sottostringhe);
  bool letto = copia_contenuto(report, file, dimensione, letti);
  // Written even when the content could not be read, so the document is closed in either case; the
  // caller learns of the read error from the result.
  scrivi_chiusura(report);
  return letto;
}
