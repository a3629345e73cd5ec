// Menu command I end to end: creating the strings file and storing strings.
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "casi.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;

using Nomi = std::vector<std::string>;

class Inserimento : public ProvaInCartella {};

TEST_F(Inserimento, PipedCreationMakesAnEmptyFileThenAsksTheFirstString) {
  // Input ends at the first string's prompt.
  EsitoPipe esito = esegui("isx");
  EXPECT_EQ(esito.uscita, kMenu + kBanner + kDialogoCreazione + kCreato +
                              kPausa + "\n" + passo_inserimento(0));
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), Nomi{"stringhe.txt"});
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "");
}

TEST_F(Inserimento, TerminalCreationDialogueIgnoresOtherKeys) {
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita(
      {poi(kMenu), tasto("i"), poi(kPulisci + kBanner + kDialogoCreazione),
       // Sent in one go, so that all of them arrive while a key is being
       // read: the first two are ignored without a word.
       tasto("x1S"), subito(kCreato + kPausa)}));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "");
  ASSERT_TRUE(sessione.recita(
      {tasto("x"), subito("\n" + kPulisci + passo_inserimento(0)),
       // The line is echoed as it is typed.
       riga("Ciao Mondo"), subito("Ciao Mondo\n" + kAltraStringa), tasto("n"),
       subito(kPulisci + kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "ciao mondo\n");
}

TEST_F(Inserimento, TerminalRefusedCreationLeavesTheDirectoryUnchanged) {
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita({poi(kMenu), tasto("I"), poi(kDialogoCreazione),
                               tasto("N"), subito(kNonCreato + kPausa),
                               tasto("x"), subito("\n" + kPulisci + kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(cartella.elenco(), Nomi{});
}

TEST_F(Inserimento, TerminalSizeGrowsAndEachStringIsOnDiskBeforeTheQuestion) {
  cartella.scrivi("stringhe.txt", "abc\n");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita({poi(kMenu), tasto("i"),
                               poi(kPulisci + passo_inserimento(4)),
                               riga("Ciao Mondo"), poi(kAltraStringa)}));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc\nciao mondo\n");
  // Too long: the warning, the question, and the file as it was.
  const std::string lunga(41, 'z');
  ASSERT_TRUE(sessione.recita(
      {tasto("s"), poi(kPulisci + passo_inserimento(15)), riga(lunga),
       poi(lunga + "\n"), subito(kTroppoLunga + kAltraStringa)}));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc\nciao mondo\n");
  ASSERT_TRUE(
      sessione.recita({tasto("s"), poi(kPulisci + passo_inserimento(15)),
                       // An empty line is stored as an empty line.
                       riga(""), poi(kAltraStringa), tasto("s"),
                       poi(kPulisci + passo_inserimento(16)), riga("fine"),
                       poi(kAltraStringa), tasto("n"), poi(kPulisci + kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc\nciao mondo\n\nfine\n");
}

TEST_F(Inserimento, PipedCreationErrorIsToldAndTheQuestionAskedAgain) {
  ASSERT_EQ(chmod(cartella.percorso().c_str(), 0555), 0);
  avvio.senza_privilegi = true;  // root could write anyway
  EsitoPipe esito = esegui("isxnxe");
  EXPECT_EQ(esito.uscita, kMenu + kBanner + kDialogoCreazione +
                              errore_creazione("permesso negato") + kPausa +
                              "\n" + kBanner + kDialogoCreazione + kNonCreato +
                              kPausa + "\n" + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), Nomi{});
}

TEST_F(Inserimento, PipedFileThatCannotBeWrittenIsToldAndLeftAsItWas) {
  cartella.scrivi("stringhe.txt", "abc");
  ASSERT_EQ(chmod(cartella.percorso("stringhe.txt").c_str(), 0444), 0);
  avvio.senza_privilegi = true;  // root could write anyway
  EsitoPipe esito = esegui("ixyz\nxe");
  EXPECT_EQ(esito.uscita, kMenu + passo_inserimento(3) +
                              scrittura_impossibile("permesso negato") +
                              kPausa + "\n" + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc");
  EXPECT_EQ(cartella.elenco(), Nomi{"stringhe.txt"});
}

// A line the file can take only in part: what was written is cut back.
// The limit on a file's size stands for a full disk without needing root.
TEST_F(Inserimento, PipedAppendFailingHalfWayIsCutBack) {
  cartella.scrivi("stringhe.txt", "abc");
  avvio.massimo_file = 7;  // room for "\ndef" of "\ndefghij\n"
  EsitoPipe esito = esegui("idefghij\nxe");
  EXPECT_EQ(esito.uscita, kMenu + passo_inserimento(3) +
                              scrittura_impossibile("file troppo grande") +
                              kPausa + "\n" + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc");
}

// The answers to the questions count in either case.
TEST_F(Inserimento, PipedUpperCaseAnswers) {
  cartella.scrivi("stringhe.txt", "");
  EsitoPipe esito = esegui("iabc\nSdef\nNe");
  EXPECT_EQ(esito.uscita, kMenu + passo_inserimento(0) + kAltraStringa +
                              passo_inserimento(4) + kAltraStringa + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc\ndef\n");
}

// One string typed into a strings file that holds `prima`.
struct CasoRiga {
  std::string nome;
  std::string prima;
  std::string digitata;  // with its line end
  bool troppo_lunga;
  std::string dopo;  // the file afterwards
};

class Righe : public ProvaACasi<CasoRiga> {};

TEST_P(Righe, PipedStringIsStoredFoldedOrRefused) {
  const CasoRiga& caso = GetParam();
  cartella.scrivi("stringhe.txt", caso.prima);
  EsitoPipe esito = esegui("i" + caso.digitata + "ne");
  EXPECT_EQ(esito.uscita, kMenu + passo_inserimento(caso.prima.size()) +
                              (caso.troppo_lunga ? kTroppoLunga : "") +
                              kAltraStringa + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.dopo);
  EXPECT_EQ(cartella.elenco(), Nomi{"stringhe.txt"});
}

const std::string kAccentate = ripetuto("àèìòù", 8);  // 40 characters
const std::string k40 = std::string(20, 'a') + std::string(20, 'b');

INSTANTIATE_TEST_SUITE_P(
    Inserimento, Righe,
    ::testing::Values(
        CasoRiga{"FoldedToLowerCase", "", "Ciao Mondo\n", false,
                 "ciao mondo\n"},
        CasoRiga{"OnlyAToZFolded", "", "Perché È 10 ÀZ!\n", false,
                 "perché È 10 Àz!\n"},
        CasoRiga{"EmptyLineStored", "abc\n", "\n", false, "abc\n\n"},
        CasoRiga{"CrLfLineEnd", "", "Riga\r\n", false, "riga\n"},
        CasoRiga{"FortyAsciiStored", "", k40 + "\n", false, k40 + "\n"},
        CasoRiga{"FortyOneAsciiRefused", "x\n", k40 + "c\n", true, "x\n"},
        CasoRiga{"FortyAccentedCharactersStored", "", kAccentate + "\n", false,
                 kAccentate + "\n"},
        CasoRiga{"FortyOneAccentedCharactersRefused", "", kAccentate + "à\n",
                 true, ""},
        CasoRiga{"FortyInvalidBytesStored", "", std::string(40, '\xff') + "\n",
                 false, std::string(40, '\xff') + "\n"},
        CasoRiga{"FortyOneInvalidBytesRefused", "",
                 std::string(41, '\xff') + "\n", true, ""},
        CasoRiga{"VeryLongLineRefused", "", std::string(100000, 'a') + "\n",
                 true, ""},
        CasoRiga{"NulByteKept", "", std::string("a\0B\n", 4), false,
                 std::string("a\0b\n", 4)},
        CasoRiga{"MissingLineEndAddedFirst", "abc", "def\n", false,
                 "abc\ndef\n"},
        CasoRiga{"EmptyLineAfterMissingLineEnd", "abc", "\n", false, "abc\n\n"},
        CasoRiga{"OneByteFileWithoutLineEnd", "a", "b\n", false, "a\nb\n"},
        CasoRiga{"OneLineEndOnly", "\n", "b\n", false, "\nb\n"}),
    casi::NomeCaso());

}  // namespace
