// The word scan: counts and hit words against the naive model, whatever
// the block sizes and the code path.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "casi.h"
#include "modello.h"
#include "parola_trovata.h"
#include "scansione.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

// Runs the scan over `contenuto` fed in blocks of `blocco` bytes.
Risultato scansiona(const std::string& testo, const std::string& contenuto,
                    std::size_t blocco) {
  Risultato r;
  Scansione s(testo, [&](const ParolaTrovata& parola) {
    r.trovate.push_back(parola_al_suo_posto(parola, contenuto));
  });
  for (std::size_t i = 0; i < contenuto.size(); i += blocco)
    s.blocco(contenuto.data() + i, std::min(blocco, contenuto.size() - i));
  s.nessun_altro_blocco();
  r.esatte = s.esatte();
  r.sottostringhe = s.sottostringhe();
  return r;
}

// Runs the scan with the given variant over `contenuto` fed in blocks of
// random sizes, 1 to `massimo` bytes.
Risultato scansiona_a_caso(const std::string& testo,
                           const std::string& contenuto, std::mt19937& caso,
                           std::size_t massimo, Variante variante) {
  Risultato r;
  Scansione s(
      testo,
      [&](const ParolaTrovata& parola) {
        r.trovate.push_back(parola_al_suo_posto(parola, contenuto));
      },
      variante);
  for (std::size_t i = 0; i < contenuto.size();) {
    std::size_t blocco =
        std::min<std::size_t>(1 + caso() % massimo, contenuto.size() - i);
    s.blocco(contenuto.data() + i, blocco);
    i += blocco;
  }
  s.nessun_altro_blocco();
  r.esatte = s.esatte();
  r.sottostringhe = s.sottostringhe();
  return r;
}

struct Caso {
  const char* nome;
  std::string testo;
  std::string contenuto;
  Risultato atteso;
};

const Caso kCasi[] = {
    {"uguale", "cat", "cat\n", {1, 0, {}}},
    {"in testa", "cat", "cats\n", {0, 1, {"cats"}}},
    {"in coda", "cat", "concat\n", {0, 1, {"concat"}}},
    {"due volte, una riga", "cat", "catcat\n", {0, 1, {"catcat"}}},
    {"in mezzo", "cat", "xcaty\n", {0, 1, {"xcaty"}}},
    {"piu corta", "cat", "ca\n", {0, 0, {}}},
    {"maiuscole nel file", "cat", "Cats\n", {0, 0, {}}},
    {"ripartenza", "ab", "aab\n", {0, 1, {"aab"}}},
    {"sovrapposte", "aa", "aaa\n", {0, 1, {"aaa"}}},
    {"due parole su una riga", "gatto", "gatto gattone\n", {1, 1, {"gattone"}}},
    {"parole e righe vuote", "cat", "  cat  \n\n\ncat\n", {2, 0, {}}},
    {"ultima parola senza a capo", "cat", "cat\ncat", {2, 0, {}}},
    {"ultima parola trovata senza a capo", "cat", "x\nscat", {0, 1, {"scat"}}},
    {"CR LF", "cat", "cat\r\nconcat\r\n", {1, 1, {"concat"}}},
    {"CR solitario", "cat", "cat\rx\ncat\r", {0, 2, {"cat\rx", "cat\r"}}},
    {"testo con CR finale non passa il CR LF",
     "cat\r",
     "cat\r\nxcat\r\n",
     {0, 0, {}}},
    {"tab nella parola", "cat", "cat\tdog\n", {0, 1, {"cat\tdog"}}},
    {"testo con spazio", "a b", "a b\na b c\n", {0, 0, {}}},
    {"per parola letta",
     "cat",
     "cats\ncats\ncat\ncat\n",
     {2, 2, {"cats", "cats"}}},
    {"file vuoto", "cat", "", {0, 0, {}}},
    {"solo separatori", "cat", " \n \r\n", {0, 0, {}}},
    {"NUL nella parola",
     "cat",
     std::string("ca\0t cat\0\n", 10),
     {0, 1, {std::string("cat\0", 4)}}},
    {"parola lunga",
     "z",
     std::string(100000, 'a') + "z\n",
     {0, 1, {std::string(100000, 'a') + "z"}}},
    {"40 byte cercati interi",
     std::string(40, 'q'),
     std::string(40, 'q') + "\n",
     {1, 0, {}}},
};

class TabellaScansione : public ::testing::TestWithParam<Caso> {};

TEST_P(TabellaScansione, CountsAndHitsWhateverTheBlockSize) {
  const Caso& caso = GetParam();
  // Block size 1 puts every word across block ends; the others in between.
  for (std::size_t blocco : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                             std::size_t{7}, std::size_t{1} << 20}) {
    EXPECT_EQ(scansiona(caso.testo, caso.contenuto, blocco), caso.atteso)
        << "blocco " << blocco;
  }
  EXPECT_EQ(modello(caso.testo, caso.contenuto), caso.atteso) << "modello";
}

INSTANTIATE_TEST_SUITE_P(Scansione, TabellaScansione,
                         ::testing::ValuesIn(kCasi),
                         [](const ::testing::TestParamInfo<Caso>& caso) {
                           std::string nome;
                           for (char c : std::string(caso.param.nome))
                             nome += std::isalnum(static_cast<unsigned char>(c))
                                         ? c
                                         : '_';
                           return nome;
                         });

TEST(RicercaSottostringa, FindsTheTextAnywhere) {
  EXPECT_TRUE(ricerca_sottostringa("cat", "concat"));
  EXPECT_TRUE(ricerca_sottostringa("ab", "aab"));
  EXPECT_FALSE(ricerca_sottostringa("cat", "cta"));
  EXPECT_FALSE(ricerca_sottostringa("cat", "Cats"));
}

// Random small files from a tiny alphabet hit every boundary case: words
// across blocks, CR before and away from LF, runs of separators.
TEST(ScansioneDifferenziale, MatchesTheNaiveModel) {
  std::mt19937 caso(12345);
  const char alfabeto[] = {'a', 'b', 'a', 'b', ' ', '\n', '\r'};
  for (int prova = 0; prova < 3000; ++prova) {
    std::string contenuto;
    std::size_t lunghezza = caso() % 60;
    for (std::size_t i = 0; i < lunghezza; ++i)
      contenuto += alfabeto[caso() % sizeof alfabeto];
    std::string testo;
    std::size_t lunghezza_testo = 1 + caso() % 4;
    for (std::size_t i = 0; i < lunghezza_testo; ++i)
      testo += alfabeto[caso() % 4 + (caso() % 8 == 0 ? 3 : 0)];
    std::size_t blocco = 1 + caso() % 16;
    ASSERT_EQ(scansiona(testo, contenuto, blocco), modello(testo, contenuto))
        << "testo \"" << testo << "\" contenuto \"" << contenuto << "\" blocco "
        << blocco;
  }
}

// Files long enough for the vector search (which looks at 32 places per
// step), words that repeat and overlap the text, fed in blocks of random
// sizes: both variants of the scan against the naive model.
TEST(ScansioneDifferenziale, FastScanMatchesTheNaiveModelOnLongFiles) {
  std::mt19937 caso(777);
  const std::string pezzi[] = {"a",  "b",  "c",    "ab", "aab", "abc", " ",
                               "\n", "\n", "\r\n", "\r", "cab", "bca"};
  for (int prova = 0; prova < 600; ++prova) {
    std::string contenuto;
    std::size_t quanti = caso() % 1500;
    for (std::size_t i = 0; i < quanti; ++i)
      contenuto += pezzi[caso() % std::size(pezzi)];
    std::string testo;
    std::size_t lunghezza_testo = 1 + caso() % 7;
    for (std::size_t i = 0; i < lunghezza_testo; ++i)
      testo += "abc"[caso() % 3];
    if (caso() % 10 == 0) testo += caso() % 2 ? "\r" : " ";
    const Risultato atteso = modello(testo, contenuto);
    for (Variante variante : {Variante::vettoriale, Variante::semplice}) {
      ASSERT_EQ(scansiona_a_caso(testo, contenuto, caso, 700, variante), atteso)
          << "testo \"" << testo << "\" prova " << prova;
    }
  }
}

// Words longer than the scan holds in memory, cut by block ends anywhere:
// the text at a word's start, at its end, across a block's start, or at
// its end before a CR that a LF makes the line end's; texts with a CR of
// their own; both variants against the naive model, hits checked at their
// place in the file.
TEST(ScansioneDifferenziale, WordsTooLongToHoldMatchTheModel) {
  constexpr std::size_t kTenuta = Scansione::kParolaTenuta;
  std::mt19937 caso(4242);
  const std::string separatori[] = {" ", "\n", "\r\n", "\r ", "\n\n"};
  for (int prova = 0; prova < 60; ++prova) {
    std::string testo;
    for (std::size_t i = 0, n = 1 + caso() % 5; i < n; ++i)
      testo += "abc"[caso() % 3];
    if (caso() % 4 == 0) testo += '\r';
    std::string contenuto;
    for (int parola = 0, parole = 1 + static_cast<int>(caso() % 3);
         parola < parole; ++parola) {
      const std::size_t lunghezza = caso() % 4 == 0
                                        ? 3 * kTenuta + caso() % 1000
                                        : kTenuta - 4 + caso() % 9;
      std::string p(lunghezza, 'x');
      switch (caso() % 5) {
        case 0: break;  // without the text
        case 1: p.replace(0, testo.size(), testo); break;
        case 2: p.replace(p.size() - testo.size(), testo.size(), testo); break;
        case 3:
          p.replace(caso() % (p.size() - testo.size()), testo.size(), testo);
          break;
        case 4:  // the text, then a CR that may be the line end's
          p.replace(p.size() - testo.size() - 1, testo.size(), testo);
          p.back() = '\r';
          break;
      }
      contenuto += p;
      if (parola + 1 < parole || caso() % 2)
        contenuto += separatori[caso() % 5];
    }
    const Risultato atteso = modello(testo, contenuto);
    for (Variante variante : {Variante::vettoriale, Variante::semplice}) {
      const std::size_t massimo =
          caso() % 2 ? LettoreBlocchi::kBlocco : std::size_t{5000};
      ASSERT_EQ(scansiona_a_caso(testo, contenuto, caso, massimo, variante),
                atteso)
          << "testo \"" << testo << "\" prova " << prova;
    }
  }
}

}  // namespace
