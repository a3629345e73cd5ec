// The report document: its markup byte for byte, values made safe, and a
// long word's row read back from the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "destinazione_memoria.h"
#include "divario.h"
#include "file.h"
#include "parola_trovata.h"
#include "report.h"
#include "scansione.h"

namespace {

// The whole report as a search writes it, in memory.
std::string report_completo(const std::string& testo,
                            const std::string& contenuto) {
  DestinazioneMemoria memoria;
  BufferReport report(memoria);
  scrivi_testa(report, testo);
  // The callback writes each hit row while the scan runs, so the rows land between the head,
  // already written, and the summary, whose counts are read after `fine`.
  Scansione scansione(testo, [&](const ParolaTrovata& parola) {
    scrivi_riga_trovata(report, parola_al_suo_posto(parola, contenuto));
  });
  scansione.blocco(contenuto.data(), contenuto.size());
  scansione.fine();
  scrivi_riepilogo(report, testo, scansione.esatte(), scansione.sottostringhe());
  ElencoContenuto e(report);
  e.blocco(contenuto.data(), contenuto.size(), true);
  scrivi_chiusura(report);
  // The report is ended before the memory is read. EXPECT, not ASSERT, because a fatal assertion
  // cannot be used in a function that returns a value.
  EXPECT_EQ(report.termina(), std::error_code());
  return memoria.testo;
}

// A file that cannot be opened gives an empty string, so a comparison with real content fails
// instead of crashing.
std::string leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// DATI_TEST must be a string literal set by the build, since it is joined to the file name at
// compile time. Any change to the markup needs gatto.html changed with it.
TEST(Report, GattoGattoneByteForByte) {
  EXPECT_EQ(report_completo("gatto", "gatto\ngattone\n"),
            leggi(DATI_TEST "/gatto.html"));
}

TEST(Report, NoHitsAndNoExactMatch) {
  std::string r = report_completo("cane", "gatto\n");
  EXPECT_NE(r.find("Sottostringhe trovate</font></td></tr>\n\t<tr><td></td></tr>"
                   "\n\t<tr><td style=\"color : black; font-size : 13pt; "
                   "font-family : cursive;\">Nessuna sottostringa trovata</td>"
                   "</tr>"),
            std::string::npos);
  EXPECT_NE(r.find("La stringa 'cane' non \xC3\xA8 presente nel file</font>"),
            std::string::npos);
  // The colon tells the count line from the column heading, which has the same words and is
  // present here.
  EXPECT_EQ(r.find("Sottostringhe trovate :"), std::string::npos);
}

// "cane" is the exact match and "canetto" the substring: a word equal to the search text is not
// counted again among the substrings.
TEST(Report, CountOfOneStillSaysVolte) {
  std::string r = report_completo("cane", "cane\ncanetto\n");
  EXPECT_NE(r.find("presente nel file 1 volte</font>"), std::string::npos);
  EXPECT_NE(r.find("Sottostringhe trovate : 1</td>"), std::string::npos);
}

// The first line contains the search text, so it gives a hit row as well as a listing row. The
// second does not match and reaches the page through the listing alone.
TEST(Report, OutsideTextCannotAddMarkup) {
  std::string r = report_completo("<script>&", "x<script>&y\n<b>\"'\n");
  EXPECT_NE(r.find("Risultati per la stringha : &lt;script&gt;&amp; </font>"),
            std::string::npos);
  EXPECT_NE(r.find("La stringa '&lt;script&gt;&amp;' non"), std::string::npos);
  EXPECT_NE(r.find(">x&lt;script&gt;&amp;y</td></tr>"), std::string::npos);
  EXPECT_NE(r.find("<tr><td>&lt;b&gt;&quot;&#39;\n</td></tr>"),
            std::string::npos);
  // The only script element is the page's own.
  EXPECT_EQ(r.find("<script"), r.rfind("<script"));
  EXPECT_EQ(r.find("<b>"), std::string::npos);
}

TEST(Report, Latin1ByteAndNulShowAsCharacters) {
  // The length is given because the text holds a NUL, at which the constructor would otherwise
  // stop: 4 letters, E8, a space, x, NUL, y and the line end make 10.
  std::string contenuto("caff\xE8 x\0y\n", 10);
  std::string r = report_completo("caff", contenuto);
  // The hit row ends right after the è, so the word stops at the space, while the listing row
  // below keeps the whole line.
  EXPECT_NE(r.find(">caff\xC3\xA8</td></tr>"), std::string::npos);
  EXPECT_NE(r.find("<tr><td>caff\xC3\xA8 x\xEF\xBF\xBDy\n</td></tr>"),
            std::string::npos);
}

TEST(Report, EmptyStringsFileHasNoRows) {
  std::string r = report_completo("gatto", "");
  EXPECT_NE(r.find("display : none;\">\n\t</table>"), std::string::npos);
  EXPECT_NE(r.find("Nessuna sottostringa trovata"), std::string::npos);
  EXPECT_NE(r.find("La stringa 'gatto' non \xC3\xA8 presente"),
            std::string::npos);
}

TEST(Report, EndsWithTheClosingTagsAndNothingElse) {
  std::string r = report_completo("a", "a\n");
  const std::string chiusura = "\n\t</table>\n\t</center>\n\t</body>\n</html>";
  // Fatal, since with a shorter report the unsigned subtraction below would wrap and `substr`
  // would throw.
  ASSERT_GE(r.size(), chiusura.size());
  EXPECT_EQ(r.substr(r.size() - chiusura.size()), chiusura);
}

// The hit row of a word too long to hold, read back from the file in
// pieces, is the row of the same word written whole, whatever UTF-8
// sequence the pieces' ends fall into; a word the file no longer holds
// is told.
TEST(Report, LongWordReadBackIsTheWholeWordsRow) {
  // Valid sequences of one to four bytes, stray continuation bytes, and a character that grows
  // when escaped.
  const std::string pezzi[] = {"a", "\xF0\x9F\x98\x80\x80", "\xC3\xA8", "\xE2\x82\xAC",
                               "\xF0\x9F\x98\x80", "\x80", "&"};
  const std::string percorso =
      (std::filesystem::temp_directory_path() /
       ("ricerca-parola-lunga-" + std::to_string(::getpid())))
          .string();
  // The shift moves the sequences against any fixed cut. With the four-byte piece, a cut at a
  // multiple of 4 in the word falls between sequences at shift 0, and after 3, 2 and 1 bytes of
  // one at shifts 1, 2 and 3.
  for (std::size_t sfasamento = 0; sfasamento < 4; ++sfasamento) {
    for (const std::string& pezzo : pezzi) {
      std::string parola(sfasamento, 'x');
      while (parola.size() < 200000) parola += pezzo;
      {
        // The stream closes at the end of this block, so the word is in the file before it is
        // opened for reading.
        std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
        f << "prima " << parola << "\n";
        ASSERT_TRUE(f.good());
      }
      FileLettura file;
      ASSERT_EQ(file.apri(percorso.c_str()), std::error_code());
      DestinazioneMemoria riletta, intera;
      {
        BufferReport report(riletta);
        // 6 is the length of "prima ", the offset at which the word starts.
        EXPECT_EQ(scrivi_riga_trovata(report, file, 6, parola.size()),
                  std::error_code());
        ASSERT_EQ(report.termina(), std::error_code());
      }
      {
        BufferReport report(intera);
        scrivi_riga_trovata(report, parola);
        ASSERT_EQ(report.termina(), std::error_code());
      }
      // Not ASSERT_EQ, which would print two texts of over 200000 bytes; the first difference is
      // shown instead.
      ASSERT_TRUE(riletta.testo == intera.testo)
          << primo_divario(riletta.testo, intera.testo) << "; pezzo "
          << testing::PrintToString(pezzo) << " sfasamento " << sfasamento;
      DestinazioneMemoria oltre;
      BufferReport report(oltre);
      // One byte, the line end, follows the word in the file, so a length greater by 1 would still
      // fit and 2 is the least that runs past the end.
      EXPECT_EQ(scrivi_riga_trovata(report, file, 6, parola.size() + 2),
                make_error_code(GuastoFile::accorciato));
    }
  }
  std::remove(percorso.c_str());
}

}  // namespace
