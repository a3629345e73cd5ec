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
#include <vector>

#include "casi.h"
#include "destinazione_memoria.h"
#include "divario.h"
#include "file.h"
#include "parola_trovata.h"
#include "report.h"
#include "report_atteso.h"
#include "scansione.h"
#include "utf8_valido.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

// The whole report as a search writes it, in memory.
std::string report_completo(const std::string& testo,
                            const std::string& contenuto) {
  DestinazioneMemoria memoria;
  BufferReport report(memoria);
  scrivi_testa(report, testo);
  Scansione scansione(testo, [&](const ParolaTrovata& parola) {
    scrivi_riga_trovata(report, parola_al_suo_posto(parola, contenuto));
  });
  scansione.blocco(contenuto.data(), contenuto.size());
  scansione.fine();
  scrivi_riepilogo(report, testo, scansione.esatte(),
                   scansione.sottostringhe());
  ElencoContenuto e(report);
  e.blocco(contenuto.data(), contenuto.size(), true);
  scrivi_chiusura(report);
  EXPECT_EQ(report.termina(), std::error_code());
  return memoria.testo;
}

std::string leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The oracle below is the fixture's own markup: both give gatto.html.
TEST(Report, GattoGattoneByteForByte) {
  const std::string fissato = leggi(DATI_TEST "/gatto.html");
  EXPECT_EQ(report_completo("gatto", "gatto\ngattone\n"), fissato);
  EXPECT_EQ(report_atteso::documento("gatto", {"gattone"}, 1, 1,
                                     {{"gatto", true}, {"gattone", true}}),
            fissato);
}

// A search and the whole report it must give: the values as HTML.
struct CasoReport {
  std::string nome;
  std::string testo;
  std::string contenuto;
  std::string testo_html;
  std::vector<std::string> trovate;
  std::uint64_t esatte;
  std::uint64_t sottostringhe;
  std::vector<report_atteso::RigaElenco> elenco;
};

class DocumentoReport : public ::testing::TestWithParam<CasoReport> {};

TEST_P(DocumentoReport, IsTheWholeExpectedDocument) {
  const CasoReport& c = GetParam();
  const std::string atteso = report_atteso::documento(
      c.testo_html, c.trovate, c.esatte, c.sottostringhe, c.elenco);
  const std::string scritto = report_completo(c.testo, c.contenuto);
  EXPECT_TRUE(scritto == atteso) << primo_divario(scritto, atteso);
}

INSTANTIATE_TEST_SUITE_P(
    Report, DocumentoReport,
    ::testing::Values(
        // Different counts, so that one cannot stand for the other.
        CasoReport{
            "ThreeExactTwoLonger",
            "gatto",
            "gatto gatto gattone\r\nsoprogatto gatto",
            "gatto",
            {"gattone", "soprogatto"},
            3,
            2,
            {{"gatto gatto gattone", true}, {"soprogatto gatto", false}}},
        CasoReport{"NoHitsAndNoExactMatch",
                   "cane",
                   "gatto\n",
                   "cane",
                   {},
                   0,
                   0,
                   {{"gatto", true}}},
        CasoReport{"ExactOnly",
                   "cane",
                   "cane\ncane",
                   "cane",
                   {},
                   2,
                   0,
                   {{"cane", true}, {"cane", false}}},
        CasoReport{"LongerOnly",
                   "att",
                   "gatto\n",
                   "att",
                   {"gatto"},
                   0,
                   1,
                   {{"gatto", true}}},
        CasoReport{"EmptyStringsFile", "gatto", "", "gatto", {}, 0, 0, {}},
        CasoReport{
            "OutsideTextCannotAddMarkup",
            "<script>&",
            "x<script>&y\n<b>\"'\n",
            "&lt;script&gt;&amp;",
            {"x&lt;script&gt;&amp;y"},
            0,
            1,
            {{"x&lt;script&gt;&amp;y", true}, {"&lt;b&gt;&quot;&#39;", true}}},
        CasoReport{"Latin1ByteAndNulShowAsCharacters",
                   "caff",
                   std::string("caff\xE8 x\0y\n", 10),
                   "caff",
                   {"caff\xC3\xA8"},
                   0,
                   1,
                   {{"caff\xC3\xA8 x\xEF\xBF\xBDy", true}}}),
    casi::NomeCaso());

// The hit row of a word too long to hold, read back from the file in
// blocks, is the row of the same word written whole, whatever UTF-8
// sequence the blocks' ends fall into; a word the file no longer holds
// is told.
TEST(Report, LongWordReadBackIsTheWholeWordsRow) {
  const std::string percorso =
      (std::filesystem::temp_directory_path() /
       ("ricerca-parola-lunga-" + std::to_string(::getpid())))
          .string();
  for (std::size_t sfasamento = 0; sfasamento < 4; ++sfasamento) {
    for (const std::string& pezzo : controllo::kPezziUtf8) {
      std::string parola(sfasamento, 'x');
      while (parola.size() < 200000) parola += pezzo;
      {
        std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
        f << "prima " << parola << "\n";
        ASSERT_TRUE(f.good());
      }
      FileLettura file;
      ASSERT_EQ(file.apri(percorso.c_str()), std::error_code());
      DestinazioneMemoria riletta, intera;
      {
        BufferReport report(riletta);
        EXPECT_EQ(scrivi_riga_trovata(report, file, 6, parola.size()),
                  std::error_code());
        ASSERT_EQ(report.termina(), std::error_code());
      }
      {
        BufferReport report(intera);
        scrivi_riga_trovata(report, parola);
        ASSERT_EQ(report.termina(), std::error_code());
      }
      ASSERT_TRUE(riletta.testo == intera.testo)
          << primo_divario(riletta.testo, intera.testo) << "; pezzo "
          << testing::PrintToString(pezzo) << " sfasamento " << sfasamento;
      DestinazioneMemoria oltre;
      BufferReport report(oltre);
      EXPECT_EQ(scrivi_riga_trovata(report, file, 6, parola.size() + 2),
                make_error_code(GuastoFile::accorciato));
    }
  }
  std::remove(percorso.c_str());
}

}  // namespace
