#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "destinazione_memoria.h"
#include "html.h"
#include "modello.h"
#include "parola_trovata.h"
#include "report.h"
#include "scansione.h"
#include "testo.h"

namespace {

// Feeds `contenuto` to the listing in blocks, handing back what a block
// leaves unused, as the file copy does.
// Block sizes can also come from `blocchi` (one draw per block), and the
// listing can be told which of its two variants to run.
// `gia_scritti` bytes of markup come first, so that the listing can start
// with the report's buffer nearly full.
std::string elenco(const std::string& contenuto, std::size_t blocco,
                   Variante variante = kVarianteMigliore,
                   std::mt19937* blocchi = nullptr,
                   std::size_t gia_scritti = 0) {
  DestinazioneMemoria memoria;
  BufferReport report(memoria);
  report.scrivi(std::string(gia_scritti, 'x'));
  ElencoContenuto e(report, variante);
  std::string riporto;
  for (std::size_t i = 0;; i += blocco) {
    if (blocchi != nullptr) blocco = 1 + (*blocchi)() % 5000;
    bool ultimo = i + blocco >= contenuto.size();
    std::string dati =
        riporto + (i < contenuto.size() ? contenuto.substr(i, blocco) : "");
    std::size_t usati = e.blocco(dati.data(), dati.size(), ultimo);
    riporto = dati.substr(usati);
    if (ultimo) break;
  }
  EXPECT_TRUE(riporto.empty());
  EXPECT_TRUE(report.termina());
  return memoria.testo;
}

// One row per line, the line and its LF in the cell; the plainest reading.
std::string modello_elenco(const std::string& contenuto) {
  std::string atteso;
  for (const Riga& riga : righe(contenuto)) {
    atteso += "<tr><td>";
    aggiungi_html(atteso, riga.testo);
    atteso += riga.a_capo ? "\n</td></tr>" : "</td></tr>";
  }
  return atteso;
}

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
  scrivi_riepilogo(report, testo, scansione.esatte(), scansione.sottostringhe());
  ElencoContenuto e(report);
  e.blocco(contenuto.data(), contenuto.size(), true);
  scrivi_chiusura(report);
  EXPECT_TRUE(report.termina());
  return memoria.testo;
}

std::string leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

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
  EXPECT_EQ(r.find("Sottostringhe trovate :"), std::string::npos);
}

TEST(Report, CountOfOneStillSaysVolte) {
  std::string r = report_completo("cane", "cane\ncanetto\n");
  EXPECT_NE(r.find("presente nel file 1 volte</font>"), std::string::npos);
  EXPECT_NE(r.find("Sottostringhe trovate : 1</td>"), std::string::npos);
}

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
  std::string contenuto("caff\xE8 x\0y\n", 10);
  std::string r = report_completo("caff", contenuto);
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
  ASSERT_GE(r.size(), chiusura.size());
  EXPECT_EQ(r.substr(r.size() - chiusura.size()), chiusura);
}

struct CasoElenco {
  std::string contenuto;
  std::string atteso;
};

TEST(Elenco, OneRowPerLine) {
  const std::string q40(40, 'q');
  const CasoElenco casi[] = {
      {"", ""},
      {"gatto\n", "<tr><td>gatto\n</td></tr>"},
      {"\n\n", "<tr><td>\n</td></tr><tr><td>\n</td></tr>"},
      {"a\r\nb\r\n", "<tr><td>a\n</td></tr><tr><td>b\n</td></tr>"},
      {"a\rb\n", "<tr><td>a\rb\n</td></tr>"},
      {"senza a capo", "<tr><td>senza a capo</td></tr>"},
      {"cr finale\r", "<tr><td>cr finale\r</td></tr>"},
      {q40 + "\n", "<tr><td>" + q40 + "\n</td></tr>"},
      {"<&>\n", "<tr><td>&lt;&amp;&gt;\n</td></tr>"},
  };
  for (const auto& caso : casi)
    for (std::size_t blocco : {1, 2, 3, 5, 1000})
      EXPECT_EQ(elenco(caso.contenuto, blocco), caso.atteso)
          << "contenuto \"" << caso.contenuto << "\" blocco " << blocco;
}

// UTF-8 sequences, CR LF pairs and entities cut by block ends come out as
// if the file had been read in one piece.
TEST(Elenco, BlockEndsChangeNothing) {
  const std::string contenuto =
      "caff\xC3\xA8\r\n\xF0\x9F\x98\x80 \xE8\xE2\x82\r\n\x80<x>\r\r\n"
      "\xE2\x82\xAC\xC3";
  const std::string atteso = modello_elenco(contenuto);
  for (std::size_t blocco = 1; blocco <= contenuto.size(); ++blocco)
    EXPECT_EQ(elenco(contenuto, blocco), atteso) << "blocco " << blocco;
}

// The vector listing against the plain loop and the model: random files
// rich in every byte the listing treats apart (line ends, entities, NUL,
// valid and broken UTF-8), long enough for the vector loop, cut into blocks
// of random sizes.
TEST(Elenco, VectorAndPlainLoopAgreeOnRandomFiles) {
  std::mt19937 caso(2024);
  const std::string alfabeto[] = {
      "a",      "b",        "z",  " ",    "\n",   "\n", "\r\n", "\r",
      "&",      "<",        ">",  "\"",   "'",    "\t",  "7",    std::string(1, '\0'),
      "\xC3\xA8", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE8", "\xC3", "\x80",
      "\xFF",   "\xED\xA0\x80", "abcdefghijklmnopqrstuvwxyzabcdefghij",
      "\xC1\x81", "\xC2\x80", "\xDF\xBF", "\xDF", "\xBF", "\xC0"};
  for (int prova = 0; prova < 400; ++prova) {
    std::string contenuto;
    std::size_t pezzi = caso() % (prova % 10 == 0 ? 6000 : 600);
    for (std::size_t i = 0; i < pezzi; ++i)
      contenuto += alfabeto[caso() % std::size(alfabeto)];
    const std::string atteso = modello_elenco(contenuto);
    ASSERT_EQ(elenco(contenuto, 1, Variante::vettoriale, &caso), atteso)
        << "prova " << prova;
    ASSERT_EQ(elenco(contenuto, 1, Variante::semplice, &caso), atteso)
        << "prova " << prova;
  }
}

// Where two long texts first differ, for a message that fits on a screen.
std::string primo_divario(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "lunghezze " + std::to_string(a.size()) + " e " +
         std::to_string(b.size()) + ", primo byte diverso a " +
         std::to_string(i);
}

// Lines far longer than a block of the file copy, made of plain bytes or of
// bytes that each need an entity, with the report's buffer empty or nearly
// full when they begin: every slice of the listing keeps to the room it
// reserved, in either variant, and the rows come out whole.
TEST(Elenco, LongLinesKeepToTheirRoom) {
  constexpr std::size_t kBloccoFile = 256 * 1024;
  const std::string contenuti[] = {
      std::string(40000, '&') + "\n" + std::string(3000000, 'a') + "\n",
      std::string(kBloccoFile + 5, 'a') + std::string(kBloccoFile, '<') +
          "\r\n" + std::string(70000, 'b') + "\xC3\xA8" +
          std::string(3 * kBloccoFile, 'c'),
  };
  for (const std::string& contenuto : contenuti) {
    const std::string righe_attese = modello_elenco(contenuto);
    for (Variante variante : {Variante::semplice, Variante::vettoriale})
      for (std::size_t gia_scritti :
           {std::size_t{0}, BufferReport::kSoglia - 1,
            BufferReport::kSoglia - 5000})
        for (std::size_t blocco : {kBloccoFile, std::size_t{12345}}) {
          const std::string atteso =
              std::string(gia_scritti, 'x') + righe_attese;
          const std::string ottenuto =
              elenco(contenuto, blocco, variante, nullptr, gia_scritti);
          ASSERT_TRUE(ottenuto == atteso)
              << primo_divario(ottenuto, atteso) << "; variante "
              << static_cast<int>(variante) << ", gia' scritti "
              << gia_scritti << ", blocco " << blocco;
        }
  }
}

// Writing more than was reserved stops the program before anything else.
TEST(ReportDeathTest, UsingMoreThanReservedStops) {
  EXPECT_DEATH(
      {
        DestinazioneMemoria memoria;
        BufferReport report(memoria);
        report.riserva(10);
        report.usa(11);
      },
      "11 byte scritti nel buffer del report, 10 riservati");
  EXPECT_DEATH(
      {
        DestinazioneMemoria memoria;
        BufferReport report(memoria);
        report.riserva(10);
        report.scrivi("x");
        report.usa(1);
      },
      "riservati");
}

// A value far longer than the report's buffer (a hand-made word) comes
// out as if escaped in one piece, whatever UTF-8 sequence its pieces' ends
// fall into.
TEST(Report, LongValuesComeOutAsIfEscapedWhole) {
  const std::string pezzi[] = {"a", "\xC3\xA8", "\xE2\x82\xAC",
                               "\xF0\x9F\x98\x80", "\x80", "&"};
  for (std::size_t sfasamento = 0; sfasamento < 4; ++sfasamento) {
    for (const std::string& pezzo : pezzi) {
      std::string valore(sfasamento, 'x');
      while (valore.size() < 100000) valore += pezzo;
      DestinazioneMemoria memoria;
      BufferReport report(memoria);
      report.scrivi_valore(valore);
      ASSERT_TRUE(report.termina());
      std::string atteso;
      aggiungi_html(atteso, valore);
      ASSERT_EQ(memoria.testo, atteso)
          << "pezzo " << testing::PrintToString(pezzo) << " sfasamento "
          << sfasamento;
    }
  }
}

// The hit row of a word too long to hold, read back from the file in
// pieces, is the row of the same word written whole, whatever UTF-8
// sequence the pieces' ends fall into; a word the file no longer holds
// is told.
TEST(Report, LongWordReadBackIsTheWholeWordsRow) {
  const std::string pezzi[] = {"a", "\xC3\xA8", "\xE2\x82\xAC",
                               "\xF0\x9F\x98\x80", "\x80", "&"};
  const std::string percorso =
      (std::filesystem::temp_directory_path() /
       ("ricerca-parola-lunga-" + std::to_string(::getpid())))
          .string();
  for (std::size_t sfasamento = 0; sfasamento < 4; ++sfasamento) {
    for (const std::string& pezzo : pezzi) {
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
        EXPECT_TRUE(scrivi_riga_trovata(report, file, 6, parola.size()));
        ASSERT_TRUE(report.termina());
      }
      {
        BufferReport report(intera);
        scrivi_riga_trovata(report, parola);
        ASSERT_TRUE(report.termina());
      }
      ASSERT_TRUE(riletta.testo == intera.testo)
          << primo_divario(riletta.testo, intera.testo) << "; pezzo "
          << testing::PrintToString(pezzo) << " sfasamento " << sfasamento;
      DestinazioneMemoria oltre;
      BufferReport report(oltre);
      EXPECT_FALSE(scrivi_riga_trovata(report, file, 6, parola.size() + 2));
    }
  }
  std::remove(percorso.c_str());
}

// A write that fails is remembered, and nothing more is written after it.
TEST(Report, RemembersAFailedWrite) {
  struct Piena : Destinazione {
    int scritture = 0;
    bool scrivi(const char*, std::size_t) override {
      ++scritture;
      return false;
    }
  } piena;
  BufferReport report(piena);
  scrivi_testa(report, "x");
  EXPECT_FALSE(report.termina());
  std::string molto(3 << 20, 'a');
  report.scrivi(molto);
  EXPECT_FALSE(report.termina());
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(piena.scritture, 1);
}

}  // namespace
