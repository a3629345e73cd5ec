// The report a search must write, assembled from its fixed markup written
// out here as text, apart from the program's own code: the oracle of the
// report tests, the hostile-file tests and the fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report_atteso {

// One row of the content listing: a line of the strings file as the report
// holds it, and whether a line end followed it.
struct RigaElenco {
  std::string html;
  bool a_capo;
};

// The whole document. Every value (`testo`, each hit word, each line) is
// given as the report must hold it: already in HTML, or a placeholder.
inline std::string documento(const std::string& testo,
                             const std::vector<std::string>& trovate,
                             std::uint64_t esatte, std::uint64_t sottostringhe,
                             const std::vector<RigaElenco>& elenco) {
  std::string r =
      "<html>\n"
      "\t<head>\n"
      "\t\t<meta charset=\"utf-8\">\n"
      "\t\t<title>ricerca di stringhe e sottostringhe</title>\n"
      "\n"
      "\t<script type=\"text/javascript\">\n"
      "\tfunction visualizzatesto(){\n"
      "\ta = document.getElementById(\"testo\").style.display;\n"
      "\tif (a == \"none\") document.getElementById(\"testo\").style.display"
      " = \"block\";\n"
      "\telse document.getElementById(\"testo\").style.display = \"none\";\n"
      "\t}\n"
      "\t</script>\n"
      "\t</head>\n"
      "\t<body>\n"
      "\t<button onclick=\"location.href = "
      "'https://dorvikap.example.org/';\">blog dorvikap</button>\n"
      "\t<center>\n"
      "\t<font style=\"color : brown; font-size : 20pt; font-family : "
      "cursive;\">Ricerca di stringhe e sottostringhe</font><br><br>\n"
      "\t<font style=\"color : blue; font-size : 13pt; font-family : "
      "cursive;\">Quastelli Brenvaldo I.T.I.S. Ludresco Pervadini - Grevona "
      "classe 4 INF corso serale</font><br><br>\n"
      "\t<font style=\"color : blue; font-size : 13pt; font-family : "
      "cursive;\">16/09/2010</font><br><br>\n"
      "\t<font style=\"color : brown; font-size : 15pt; font-family : "
      "cursive;\">Risultati per la stringha : ";
  r += testo;
  r += " </font><br><br>\n"
       "\t<table align=\"center\" width=\"600px\" style=\"border : 1px solid "
       "black\">\n"
       "\t<tr><td align=\"center\"><font style=\"color : red; font-size : "
       "20pt; font-family : cursive;\">Sottostringhe trovate</font></td></tr>\n"
       "\t<tr><td></td></tr>";
  for (const std::string& parola : trovate)
    r += "\n\t<tr><td style=\"color : black; font-size : 13pt; font-family : "
         "cursive;\">" +
         parola + "</td></tr>";
  if (sottostringhe == 0)
    r += "\n\t<tr><td style=\"color : black; font-size : 13pt; font-family : "
         "cursive;\">Nessuna sottostringa trovata</td></tr>";
  else
    r += "\n\t<tr><td style=\"color : blue; font-size : 11pt; font-family : "
         "cursive;\">Sottostringhe trovate : " +
         std::to_string(sottostringhe) + "</td></tr>";
  r += "\n\t<tr><td></td></tr>\n\t</table>\n\t<br><br>\n"
       "\t<font style=\"color : brown; font-size : 15pt; font-family : "
       "cursive;\">La stringa '" +
       testo;
  if (esatte == 0)
    r += "' non \xC3\xA8 presente nel file</font><br><br>";
  else
    r += "' \xC3\xA8 presente nel file " + std::to_string(esatte) +
         " volte</font><br><br>";
  r += "\n\t<button onclick=\"visualizzatesto();\">visualizza contenuto "
       "file</button><br><br>\n"
       "\t<table id=\"testo\" width=\"600px\" style=\"border : 1px solid "
       "yellow; display : none;\">";
  for (const RigaElenco& riga : elenco)
    r += "<tr><td>" + riga.html + (riga.a_capo ? "\n</td></tr>" : "</td></tr>");
  r += "\n\t</table>\n\t</center>\n\t</body>\n</html>";
  return r;
}

}  // namespace report_atteso
