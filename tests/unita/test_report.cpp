// The report document as a search writes it: its markup byte for byte,
// values made safe, and a long word's row read back from the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "blocchi.h"
#include "casi.h"
#include "cerca.h"
#include "destinazione_memoria.h"
#include "divario.h"
#include "file.h"
#include "report.h"
#include "report_atteso.h"
#include "sorgente_memoria.h"
#include "utf8_valido.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

// The whole report of a search, in memory, with its counts: the strings
// file read `per_lettura` bytes at a time at most (0: as much as asked).
struct Ricerca {
  EsitoRicerca esito;
  std::string report;
  bool pubblicato = false;
};
Ricerca ricerca_completa(const std::string& testo, const std::string& contenuto,
                         std::size_t per_lettura = 0) {
  SorgenteMemoria stringhe(
      contenuto, [per_lettura](std::uint64_t, std::size_t n) {
        return per_lettura == 0 ? n : std::min(n, per_lettura);
      });
  DestinazioneMemoria memoria;
  Ricerca ricerca;
  ricerca.esito = cerca(stringhe, testo, memoria);
  EXPECT_EQ(ricerca.esito.errore_lettura, std::error_code());
  EXPECT_EQ(ricerca.esito.errore_report, std::error_code());
  ricerca.report = memoria.testo;
  ricerca.pubblicato = memoria.pubblicato;
  return ricerca;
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
  const Ricerca ricerca = ricerca_completa("gatto", "gatto\ngattone\n");
  EXPECT_EQ(ricerca.report, fissato);
  EXPECT_TRUE(ricerca.pubblicato);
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

// Read whole, and a byte or three at a time: every word and line cut
// by the end of a block somewhere.
TEST_P(DocumentoReport, IsTheWholeExpectedDocument) {
  const CasoReport& c = GetParam();
  const std::string atteso = report_atteso::documento(
      c.testo_html, c.trovate, c.esatte, c.sottostringhe, c.elenco);
  for (const std::size_t per_lettura :
       {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
    const Ricerca ricerca = ricerca_completa(c.testo, c.contenuto, per_lettura);
    EXPECT_TRUE(ricerca.report == atteso)
        << primo_divario(ricerca.report, atteso) << "; per lettura "
        << per_lettura;
    EXPECT_EQ(ricerca.esito.esatte, c.esatte) << per_lettura;
    EXPECT_EQ(ricerca.esito.sottostringhe, c.sottostringhe) << per_lettura;
    EXPECT_TRUE(ricerca.pubblicato) << per_lettura;
  }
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
      SorgenteFile stringhe(file);
      DestinazioneMemoria riletta, intera;
      {
        BufferReport report(riletta);
        EXPECT_EQ(scrivi_riga_trovata(report, stringhe, 6, parola.size()),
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
      EXPECT_EQ(scrivi_riga_trovata(report, stringhe, 6, parola.size() + 2),
                make_error_code(ErroreFile::accorciato));
    }
  }
  std::remove(percorso.c_str());
}

// The same from a source whose reads give a byte or a few at a time, as
// a strings file may (SorgenteMemoria in the fuzz target): fewer bytes
// than a UTF-8 sequence holds wait for the next read.
TEST(Report, LongWordReadBackInShortReadsIsTheWholeWordsRow) {
  const std::string pezzi[] = {"\xF0\x9F\x98\x80", "\xC3\xA8", "\xE2\x82\xAC",
                               "\x80", "a&"};
  for (const std::string& pezzo : controllo::kPezziUtf8) {
    std::string parola;
    while (parola.size() < 40) parola += pezzo;
    DestinazioneMemoria intera;
    {
      BufferReport report(intera);
      scrivi_riga_trovata(report, parola);
      ASSERT_EQ(report.termina(), std::error_code());
    }
    for (std::size_t per_lettura = 1; per_lettura <= 5; ++per_lettura) {
      SorgenteMemoria stringhe("prima " + parola + "\n",
                               [per_lettura](std::uint64_t, std::size_t n) {
                                 return std::min(n, per_lettura);
                               });
      DestinazioneMemoria riletta;
      {
        BufferReport report(riletta);
        EXPECT_EQ(scrivi_riga_trovata(report, stringhe, 6, parola.size()),
                  std::error_code());
        ASSERT_EQ(report.termina(), std::error_code());
      }
      EXPECT_TRUE(riletta.testo == intera.testo)
          << primo_divario(riletta.testo, intera.testo) << "; pezzo "
          << testing::PrintToString(pezzo) << " per lettura " << per_lettura;
    }
  }
}

}  // namespace
