// The markup of indexs.html around the hit rows and the listing.
#include "report.h"

#include <string>

#include "blocchi.h"
#include "html.h"
#include "scansione.h"

namespace {

// Where the report's first button leads.
constexpr const char* kIndirizzoBlog = "https://dorvikap.example.org/";

}  // namespace

void scrivi_testa(BufferReport& r, std::string_view testo) {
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
  r.scrivi(kIndirizzoBlog);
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

namespace {

// A hit row around its word.
constexpr std::string_view kApriRigaTrovata =
    "\n\t<tr><td style=\"color : black; font-size : 13pt; font-family : "
    "cursive;\">";
constexpr std::string_view kChiudiRigaTrovata = "</td></tr>";

}  // namespace

void scrivi_riga_trovata(BufferReport& r, std::string_view parola) {
  r.scrivi(kApriRigaTrovata);
  r.scrivi_valore(parola);
  r.scrivi(kChiudiRigaTrovata);
}

void scrivi_riepilogo(BufferReport& r, std::string_view testo,
                      std::uint64_t esatte, std::uint64_t sottostringhe) {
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

void scrivi_chiusura(BufferReport& r) {
  r.scrivi("\n\t</table>\n\t</center>\n\t</body>\n</html>");
}

std::error_code scrivi_riga_trovata(BufferReport& r, Sorgente& stringhe,
                                    std::uint64_t inizio,
                                    std::uint64_t lunghezza) {
  r.scrivi(kApriRigaTrovata);
  // It is read back while the scan's block is in use, so in pieces no
  // larger than the scan holds of a word.
  LettoreBlocchi lettore(stringhe, inizio, inizio + lunghezza, {},
                         Scansione::kParolaTenuta);
  std::error_code errore;
  while (!lettore.finito() && !(errore = lettore.leggi())) {
    // The word comes out as if escaped whole: while bytes follow, a UTF-8
    // sequence cut by the block's end waits for the next block, and so do
    // fewer bytes than tell where one starts (a source's short read).
    const std::string_view pronti = lettore.blocco();
    std::size_t taglio = pronti.size();
    if (!lettore.finito())
      taglio = pronti.size() < 3 ? 0 : taglio_html(pronti, pronti.size());
    r.scrivi_valore(pronti.substr(0, taglio));
    lettore.riporta(taglio);
  }
  r.scrivi(kChiudiRigaTrovata);
  return errore;
}
