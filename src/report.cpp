#include "report.h"

#include <array>
#include <cstring>
#include <vector>

#include "console.h"
#include "file.h"
#include "menu.h"
#include "stringhe.h"
#include "testo.h"

Report::Report(Destinazione& destinazione) : destinazione_(destinazione) {
  buffer_.reserve(kSoglia + 4096);
}

void Report::scrivi(std::string_view markup) {
  buffer_.append(markup);
  forse_scarica();
}

void Report::scrivi_valore(std::string_view valore) {
  aggiungi_html(buffer_, valore);
  forse_scarica();
}

void Report::scarica() {
  if (ok_ && !buffer_.empty())
    ok_ = destinazione_.scrivi(buffer_.data(), buffer_.size());
  buffer_.clear();
}

bool Report::termina() {
  scarica();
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

namespace {

// Bytes of the listing that are copied as they are: ASCII other than NUL,
// the line ends and the five characters that need an entity.
struct TabellaSemplici {
  bool semplice[256];
  constexpr TabellaSemplici() : semplice() {
    for (int b = 1; b < 0x80; ++b) semplice[b] = true;
    for (unsigned char b : {'\n', '\r', '&', '<', '>', '"', '\''})
      semplice[b] = false;
  }
};
constexpr TabellaSemplici kSemplici;

}  // namespace

std::size_t ElencoContenuto::blocco(const char* dati, std::size_t n,
                                    bool ultimo) {
  auto p = reinterpret_cast<const unsigned char*>(dati);
  std::string& out = report_.buffer();
  std::size_t i = 0;
  while (i < n) {
    if (!in_riga_) {
      out += "<tr><td>";
      in_riga_ = true;
    }
    std::size_t j = i;
    while (j < n && kSemplici.semplice[p[j]]) ++j;
    out.append(dati + i, j - i);
    i = j;
    if (i == n) break;

    unsigned char b = p[i];
    if (b == '\n') {
      out += "\n</td></tr>";
      in_riga_ = false;
      ++i;
      report_.forse_scarica();
      if (!report_.ok()) return n;  // nothing more can be written anyway
    } else if (b == '\r') {
      if (i + 1 == n && !ultimo) break;  // is it the CR of a CR LF?
      if (i + 1 == n || p[i + 1] != '\n') out += '\r';
      ++i;
    } else if (b < 0x80) {
      aggiungi_html(out, std::string_view(dati + i, 1));
      ++i;
    } else {
      std::size_t l = sequenza_utf8(p + i, n - i);
      if (l == 0 && n - i < 4 && !ultimo) break;  // may be cut by the block
      if (l == 0) {
        out += carattere_1252(b);
        ++i;
      } else {
        out.append(dati + i, l);
        i += l;
      }
    }
  }
  if (ultimo && in_riga_) {
    out += "</td></tr>";
    in_riga_ = false;
  }
  report_.forse_scarica();
  return i;
}

bool copia_contenuto(Report& report) {
  std::FILE* file;
  if (apri_in_lettura(NOME_STRINGHE, &file) != Apertura::riuscita) return false;
  constexpr std::size_t kBlocco = 256 * 1024;
  std::vector<char> buffer(kBlocco + 4);
  std::size_t riporto = 0;
  ElencoContenuto elenco(report);
  bool letto = true;
  for (;;) {
    std::size_t letti = std::fread(buffer.data() + riporto, 1, kBlocco, file);
    if (letti < kBlocco && std::ferror(file)) {
      letto = false;
      break;
    }
    bool ultimo = letti < kBlocco;
    std::size_t n = riporto + letti;
    std::size_t usati = elenco.blocco(buffer.data(), n, ultimo);
    riporto = n - usati;
    std::memmove(buffer.data(), buffer.data() + usati, riporto);
    if (ultimo || !report.ok()) break;
  }
  std::fclose(file);
  return letto;
}

bool scrivi_coda(Report& report, std::string_view testo, std::uint64_t esatte,
                 std::uint64_t sottostringhe) {
  scrivi_riepilogo(report, testo, esatte, sottostringhe);
  bool letto = copia_contenuto(report);
  scrivi_chiusura(report);
  return letto;
}

void visualizza_ultima_ricerca() {
  std::FILE* file;
  switch (apri_in_lettura(NOME_REPORT, &file)) {
    case Apertura::riuscita:
      std::fclose(file);
      apri_documento(NOME_REPORT);
      return;
    case Apertura::mancante:
      titolo();
      scrivi("\n\n\n\tNon e' stata effettuata nessuna ricerca!!\n\n\n\t");
      break;
    case Apertura::illeggibile:
      // A search was made: saying there was none would be false.
      titolo();
      scrivi("\n\n\n\tIl file indexs.html esiste ma non può essere letto!!\n\n\n\t");
      break;
  }
  pausa();
}
