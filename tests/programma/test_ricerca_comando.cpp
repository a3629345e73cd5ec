// Menu command R end to end: the search dialogue, the counts on the console,
// the report it leaves and the opener it calls. Reports that cannot be
// written where they go are test_ricerca_report.cpp's.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "aiuti_ricerca.h"
#include "casi.h"
#include "schermi.h"
#include "terminale.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using namespace terminale;
using namespace schermi;
using namespace aiuti_ricerca;

using Nomi = std::vector<std::string>;

// Two ways of driving the program are used below. A Sessione plays keys at a terminal and waits
// for the screens they bring, so files can be checked between two steps. esegui hands over the
// whole input at once and the whole output is compared afterwards.
class Ricerca : public ProvaInCartella {};

TEST_F(Ricerca, TerminalShowsBothCountsAndOpensTheReportOnYes) {
  cartella.scrivi("stringhe.txt", kGatti);
  std::string registro = apri_finto(0);
  const std::string percorso_report = cartella.percorso("indexs.html");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita(
      {poi(kMenu), tasto("r"), poi(kPulisci + kBanner + kPromptRicerca),
       riga("gatto"), poi("gatto\n" + conteggi(1, 1) + kVuoiVisualizzare)}));
  // The report is complete before the question.
  std::string report = cartella.leggi("indexs.html").value_or("");
  EXPECT_NE(report.find(intestazione("gatto")), std::string::npos);
  EXPECT_NE(report.find(riga_trovata("gattone")), std::string::npos);
  // A closing tag as the very last bytes shows that the report was written to its end, since the
  // two finds above would also pass on one cut short.
  EXPECT_TRUE(report.ends_with("</html>")) << report;
  // Still at the question: the opener must not run before the answer.
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log"));
  ASSERT_TRUE(sessione.recita({tasto("s"), subito(kAltraRicerca)}));
  // The log gains one line per call, holding the path the opener was given, so a single line also
  // proves a single call.
  EXPECT_EQ(attrezzi.leggi("xdg-open.log"), percorso_report + "\n");
  // V opens the same report again, with nothing on the screen.
  ASSERT_TRUE(sessione.recita({tasto("n"), subito(kPulisci + kMenu), tasto("v"),
                               subito(kPulisci + kMenu)}));
  // The first line comes from the s at the question, the second from V at the menu.
  EXPECT_EQ(attrezzi.leggi("xdg-open.log"),
            percorso_report + "\n" + percorso_report + "\n");
  EXPECT_TRUE(esci_dal_menu(sessione));
  // The exact list also shows that no temporary file stays behind once the program has ended.
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
}

TEST_F(Ricerca, TerminalNoToTheViewStillAsksForAnotherSearch) {
  cartella.scrivi("stringhe.txt", kGatti);
  // A working opener is put in place although none should run: without it, the missing log at the
  // end would prove nothing.
  apri_finto(0);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita({poi(kMenu), tasto("R"), poi(kPromptRicerca),
                               riga("gatto"), poi(kVuoiVisualizzare),
                               tasto("N"), subito(kAltraRicerca), tasto("n"),
                               subito(kPulisci + kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log")) << "opened after a no";
}

TEST_F(Ricerca, TerminalSearchingAgainReplacesTheReport) {
  cartella.scrivi("stringhe.txt", "gatto\ncane\n");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.recita({poi(kMenu), tasto("r"), poi(kPromptRicerca),
                               riga("gatto"),
                               poi(conteggi(1, 0) + kVuoiVisualizzare)}));
  EXPECT_NE(
      cartella.leggi("indexs.html").value_or("").find(intestazione("gatto")),
      std::string::npos);
  // "can" equals no word but is part of "cane", hence 0 exact and 1 substring. The new prompt is
  // awaited before typing, so the second search starts from a freshly drawn screen.
  ASSERT_TRUE(
      sessione.recita({tasto("n"), poi(kAltraRicerca), tasto("s"),
                       poi(kPulisci + kBanner + kPromptRicerca), riga("can"),
                       poi(conteggi(0, 1) + kVuoiVisualizzare)}));
  std::string report = cartella.leggi("indexs.html").value_or("");
  EXPECT_NE(report.find(intestazione("can")), std::string::npos);
  EXPECT_NE(report.find(riga_trovata("cane")), std::string::npos);
  // The first heading must be gone: a report that was appended to would pass the two checks above.
  EXPECT_EQ(report.find(intestazione("gatto")), std::string::npos);
  ASSERT_TRUE(sessione.recita(
      {tasto("n"), poi(kAltraRicerca), tasto("n"), poi(kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
}

// One burst feeds four reads in turn: r picks the command, "Gatto" with its carriage return is the
// search text, the first n refuses the view and the second n another search. Input dropped between
// the key reads and the line read would leave the session waiting.
TEST_F(Ricerca, TerminalSearchTypedAheadAtTheMenuIsNotLost) {
  cartella.scrivi("stringhe.txt", kGatti);
  Sessione sessione(avvio);
  ASSERT_TRUE(
      sessione.recita({poi(kMenu),
                       // All of it arrives while the menu reads its key; the
                       // line shows when the line read takes it, as typed.
                       tasto("rGatto\rnn"), poi(kPromptRicerca),
                       subito("Gatto\n" + conteggi(1, 1) + kVuoiVisualizzare +
                              kAltraRicerca + kPulisci + kMenu)}));
  EXPECT_TRUE(esci_dal_menu(sessione));
}

TEST_F(Ricerca, PipedWholeDialogueByteForByte) {
  cartella.scrivi("stringhe.txt", kGatti);
  EsitoPipe esito = esegui("rgatto\nnne");
  EXPECT_EQ(esito.uscita, kMenu + schermo_ricerca(1, 1) + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
}

TEST_F(Ricerca, PipedFailingOpenerIsToldThenTheNextQuestion) {
  cartella.scrivi("stringhe.txt", kGatti);
  // Status 3 must come back in the message. In the input, s asks for the view, x ends the pause, n
  // refuses another search and e leaves the menu.
  std::string registro = apri_finto(3);
  EsitoPipe esito = esegui("rgatto\nsxne");
  EXPECT_EQ(esito.uscita,
            kMenu + kBanner + kPromptRicerca + conteggi(1, 1) +
                kVuoiVisualizzare +
                apertura_fallita(apritore_terminato(3) + kSenzaSessioneGrafica,
                                 "file://" + cartella.percorso("indexs.html")) +
                kPausa + "\n" + kAltraRicerca + kMenu);
  EXPECT_EQ(attrezzi.leggi("xdg-open.log"),
            cartella.percorso("indexs.html") + "\n");
}

TEST_F(Ricerca, PipedEmptySearchLinesAreAskedAgainWithATab) {
  cartella.scrivi("stringhe.txt", kGatti);
  // Three empty lines come before the text: "\n", "\r\n" and "\n". The carriage return is taken as
  // part of the line end, so the second counts as empty too, and the output holds three tabs.
  EsitoPipe esito = esegui("r\n\r\n\ngatto\nnne");
  EXPECT_EQ(esito.uscita, kMenu + kBanner + kPromptRicerca + "\t\t\t" +
                              conteggi(1, 1) + kVuoiVisualizzare +
                              kAltraRicerca + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
}

TEST_F(Ricerca, PipedMissingStringsFileLeavesAnEarlierReport) {
  cartella.scrivi("indexs.html", "vecchio");
  EsitoPipe esito = esegui("rxe");
  EXPECT_EQ(esito.uscita,
            kMenu + kBanner + kStringheMancanti + kPausa + "\n" + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), Nomi{"indexs.html"});
  EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
}

TEST_F(Ricerca, PipedReadErrorEndsTheScanAndPublishesNoReport) {
  // The file is cut short while the scan reads it: the bytes it was to
  // read are gone, which the scan must tell as it tells a read error.
  ASSERT_NO_FATAL_FAILURE(stringhe_enormi(cartella));
  cartella.scrivi("indexs.html", "vecchio");
  apri_finto(0);
  // Written by the cutting thread and read here after the join; it tells a failed truncate from a
  // failure of the program.
  std::atomic<bool> tagliato = false;
  // The cut has to fall after the search has begun, so the thread polls for the temporary file as
  // the sign of it. The 20 s deadline lies below the program's own 30 s, and the loop ends even if
  // that file never shows.
  std::thread taglia([&] {
    const auto limite =
        std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!temporaneo_presente(cartella) &&
           std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tagliato = truncate(cartella.percorso("stringhe.txt").c_str(), 0) == 0;
  });
  avvio.limite = std::chrono::seconds(30);
  // One n is enough here: after a read error there is no report to view, so the next question is
  // the one about another search.
  EsitoPipe esito = esegui("rgatto\nne");
  // Join before any ASSERT can return: destroying a thread that is still joinable ends the whole
  // test process.
  taglia.join();
  ASSERT_TRUE(tagliato);
  EXPECT_EQ(
      esito.uscita,
      kMenu + kBanner + kPromptRicerca +
          errore_lettura("il file è stato accorciato durante la lettura") +
          kAltraRicerca + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  // The unfinished temporary file must be gone, and the earlier report keeps its old content.
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
  EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log"));
}

// The strings file replaced by another (as an editor saves it) or grown
// while a search is under way, here between its opening and the text: the
// counts, the hit rows and the listing are all of the file the search
// opened, as it was then.
struct CasoCambiato {
  std::string nome;
  // A plain function pointer, so the cases' lambdas can capture nothing and get the directory as
  // an argument. It returns void, as the ASSERT macros used in them require.
  void (*cambia)(const CartellaTemporanea& cartella);
};

class RicercaFileCambiato : public ProvaACasi<CasoCambiato> {};

TEST_P(RicercaFileCambiato, ReportListsTheFileThatWasCounted) {
  cartella.scrivi("stringhe.txt", kGatti);
  Sessione sessione(avvio);
  // Stopping at the prompt fixes the moment of the change: the strings file is already open, but
  // no text has been given to search for.
  ASSERT_TRUE(sessione.recita({poi(kMenu), tasto("r"), poi(kPromptRicerca)}));
  GetParam().cambia(cartella);
  ASSERT_TRUE(sessione.recita({riga("gatto"), poi(conteggi(1, 1))}));
  // Two questions, the view and another search, still stand between this point and the menu.
  EXPECT_TRUE(esci_dal_menu(sessione, 2));
  const std::string report = cartella.leggi("indexs.html").value_or("");
  EXPECT_NE(report.find(riga_trovata("gattone")), std::string::npos);
  // Matched from the end of the opening tag to the close of the table, so a row added, lost or
  // moved would break it.
  EXPECT_NE(report.find("display : none;\">"
                        "<tr><td>gatto\n</td></tr><tr><td>gattone\n</td></tr>"
                        "\n\t</table>"),
            std::string::npos)
      << report;
  // The counts alone would miss the appended line: "gattaccio" contains "gatt" but not "gatto", so
  // they stay 1 and 1 with or without it.
  EXPECT_EQ(report.find("gattaccio"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Ricerca, RicercaFileCambiato,
    ::testing::Values(
        CasoCambiato{"ReplacedByRename",
                     [](const CartellaTemporanea& c) {
                       c.scrivi("nuovo.txt", "gattaccio\ngatto\n");
                       // rename gives the name to another file, while a descriptor already open
                       // stays on the old one. Read by name again, the new content would count 1
                       // and 0.
                       ASSERT_EQ(rename(c.percorso("nuovo.txt").c_str(),
                                        c.percorso("stringhe.txt").c_str()),
                                 0);
                     }},
        CasoCambiato{"Appended",
                     [](const CartellaTemporanea& c) {
                       // Here the file itself grows, so even the descriptor already open can reach
                       // the new line.
                       std::ofstream file(c.percorso("stringhe.txt"),
                                          std::ios::binary | std::ios::app);
                       file << "gattaccio\n";
                       // Closed before the check, so that a write failing at the flush shows in
                       // the stream's state.
                       file.close();
                       ASSERT_TRUE(file);
                     }}),
    casi::NomeCaso());

// A typed search text and what it finds in gatto / gattone / cane.
struct CasoTesto {
  std::string nome;
  // Without the final "\n", which the test adds: "cane\r" therefore arrives as a line ended by CR
  // LF.
  std::string digitato;
  std::string cercato;  // as the report names it
  int esatte;
  // Words that contain the text without being equal to it; an exact match is not counted here
  // again.
  int sottostringhe;
};

class TestiCercati : public ProvaACasi<CasoTesto> {};

// For example "GaTt" is folded to "gatt": no word equals it, while gatto and gattone contain it,
// giving 0 and 2. "Gattone" gives 1 and 0, as the shorter gatto does not contain it.
TEST_P(TestiCercati, PipedSearchTextIsFoldedAndCounted) {
  const CasoTesto& caso = GetParam();
  cartella.scrivi("stringhe.txt", "gatto\ngattone\ncane\n");
  EsitoPipe esito = esegui("r" + caso.digitato + "\nnne");
  EXPECT_EQ(esito.uscita,
            kMenu + schermo_ricerca(caso.esatte, caso.sottostringhe) + kMenu);
  // The heading is looked for in every case, so a search that finds nothing, such as "topo", must
  // leave a report as well.
  EXPECT_NE(cartella.leggi("indexs.html")
                .value_or("")
                .find(intestazione(caso.cercato)),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Ricerca, TestiCercati,
    ::testing::Values(CasoTesto{"LowerCase", "gatto", "gatto", 1, 1},
                      CasoTesto{"UpperCaseFolded", "GATTO", "gatto", 1, 1},
                      CasoTesto{"MixedCaseFolded", "GaTt", "gatt", 0, 2},
                      CasoTesto{"WholeLongerWord", "Gattone", "gattone", 1, 0},
                      CasoTesto{"CrLfLineEnd", "cane\r", "cane", 1, 0},
                      CasoTesto{"NotThere", "topo", "topo", 0, 0}),
    casi::NomeCaso());

}  // namespace
