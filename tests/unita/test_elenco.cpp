// The content listing: one row per line whatever the block ends, the
// vector and plain loops alike, and each slice within the room it reserved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "destinazione_memoria.h"
#include "divario.h"
#include "elenco.h"
#include "html_modello.h"
#include "modello.h"

namespace {

// Feeds `contenuto` to the listing in blocks, handing back what a block
// leaves unused, as copia_contenuto does.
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
  EXPECT_EQ(report.termina(), std::error_code());
  return memoria.testo;
}

// One row per line, the line and its LF in the cell; the plainest reading.
std::string modello_elenco(const std::string& contenuto) {
  std::string atteso;
  for (const Riga& riga : righe(contenuto)) {
    atteso += "<tr><td>" + html_modello::html(riga.testo);
    atteso += riga.a_capo ? "\n</td></tr>" : "</td></tr>";
  }
  return atteso;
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
  const std::string alfabeto[] = {"a",
                                  "b",
                                  "z",
                                  " ",
                                  "\n",
                                  "\n",
                                  "\r\n",
                                  "\r",
                                  "&",
                                  "<",
                                  ">",
                                  "\"",
                                  "'",
                                  "\t",
                                  "7",
                                  std::string(1, '\0'),
                                  "\xC3\xA8",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\xE8",
                                  "\xC3",
                                  "\x80",
                                  "\xFF",
                                  "\xED\xA0\x80",
                                  "abcdefghijklmnopqrstuvwxyzabcdefghij",
                                  "\xC1\x81",
                                  "\xC2\x80",
                                  "\xDF\xBF",
                                  "\xDF",
                                  "\xBF",
                                  "\xC0"};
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

// Lines far longer than a block read from the file, made of plain bytes
// or of bytes that each need an entity, with the report's buffer empty or
// nearly full when they begin: every slice of the listing keeps to the
// room it reserved, in either variant, and the rows come out whole.
TEST(Elenco, LongLinesKeepToTheirRoom) {
  constexpr std::size_t kBloccoFile = LettoreBlocchi::kBlocco;
  const std::string contenuti[] = {
      std::string(40000, '&') + "\n" + std::string(3000000, 'a') + "\n",
      std::string(kBloccoFile + 5, 'a') + std::string(kBloccoFile, '<') +
          "\r\n" + std::string(70000, 'b') + "\xC3\xA8" +
          std::string(3 * kBloccoFile, 'c'),
  };
  for (const std::string& contenuto : contenuti) {
    const std::string righe_attese = modello_elenco(contenuto);
    for (Variante variante : {Variante::semplice, Variante::vettoriale})
      for (std::size_t gia_scritti : {std::size_t{0}, BufferReport::kSoglia - 1,
                                      BufferReport::kSoglia - 5000})
        for (std::size_t blocco : {kBloccoFile, std::size_t{12345}}) {
          const std::string atteso =
              std::string(gia_scritti, 'x') + righe_attese;
          const std::string ottenuto =
              elenco(contenuto, blocco, variante, nullptr, gia_scritti);
          ASSERT_TRUE(ottenuto == atteso)
              << primo_divario(ottenuto, atteso) << "; variante "
              << static_cast<int>(variante) << ", gia' scritti " << gia_scritti
              << ", blocco " << blocco;
        }
  }
}

// The listing of a file that ends before the size the scan counted (it
// was cut short meanwhile) tells it, after the rows of the blocks read.
TEST(Elenco, FileCutShortIsTold) {
  const std::string percorso =
      (std::filesystem::temp_directory_path() /
       ("ricerca-elenco-" + std::to_string(::getpid())))
          .string();
  {
    std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
    f << std::string(LettoreBlocchi::kBlocco + 10, 'a');
  }
  FileLettura file;
  ASSERT_EQ(file.apri(percorso.c_str()), std::error_code());
  DestinazioneMemoria memoria;
  BufferReport report(memoria);
  SorgenteFile sorgente(file);
  EXPECT_EQ(copia_contenuto(report, sorgente, 2 * LettoreBlocchi::kBlocco),
            make_error_code(ErroreFile::accorciato));
  EXPECT_EQ(report.termina(), std::error_code());
  EXPECT_EQ(memoria.testo,
            "<tr><td>" + std::string(LettoreBlocchi::kBlocco, 'a'));
  std::remove(percorso.c_str());
}

}  // namespace
