// Menu command R end to end: the search dialogue, the counts on the console,
// the report it leaves and the opener it calls.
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

#include "schermi.h"
#include "terminale.h"

namespace {

using namespace terminale;
using namespace schermi;

using Nomi = std::vector<std::string>;

// Searching "gatto" here gives one exact match and one substring, the conteggi(1, 1) of many tests
// below.
const std::string kGatti = "gatto\ngattone\n";

// The heading of a report, which names the search text.
std::string intestazione(const std::string& testo) {
  return "Risultati per la stringha : " + testo + " </font>";
}
std::string riga_trovata(const std::string& parola) {
  // The end of the style before the word and the end of the cell after it tie the match to a hit
  // row: a listing row has a plain cell and a line end after the word, so it cannot pass for one.
  return "font-family : cursive;\">" + parola + "</td></tr>";
}

// A whole search as piped input, answering both questions "n".
std::string schermo_ricerca(unsigned long long esatte,
                            unsigned long long sottostringhe) {
  // Piped input is not echoed, so the counts follow the prompt directly and the second question
  // follows the first.
  return BANNER + PROMPT_RICERCA + conteggi(esatte, sottostringhe) +
         VUOI_VISUALIZZARE + ALTRA_RICERCA;
}

class Ricerca : public ProvaInCartella {};

TEST_F(Ricerca, TerminalShowsBothCountsAndOpensTheReportOnYes) {
  cartella.scrivi("stringhe.txt", kGatti);
  std::string registro = apri_finto(0);
  const std::string percorso_report = cartella.percorso("indexs.html");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(MENU));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(PULISCI + BANNER + PROMPT_RICERCA));
  ASSERT_TRUE(sessione.invia_riga("gatto"));
  // The leading "gatto\n" is the terminal's echo of the typed line, which the piped tests do not
  // have.
  ASSERT_TRUE(sessione.attendi("gatto\n" + conteggi(1, 1) + VUOI_VISUALIZZARE));
  // The report is complete before the question.
  std::string report = cartella.leggi("indexs.html").value_or("");
  EXPECT_NE(report.find(intestazione("gatto")), std::string::npos);
  EXPECT_NE(report.find(riga_trovata("gattone")), std::string::npos);
  EXPECT_TRUE(report.ends_with("</html>")) << report;
  // Checked before the answer is typed, so an opener called too early would be caught here.
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log"));
  ASSERT_TRUE(sessione.invia_tasto("s"));
  ASSERT_TRUE(sessione.attendi_seguito(ALTRA_RICERCA));
  EXPECT_EQ(attrezzi.leggi("xdg-open.log"), percorso_report + "\n");
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.attendi_seguito(PULISCI + MENU));
  // V opens the same report again, with nothing on the screen.
  ASSERT_TRUE(sessione.invia_tasto("v"));
  ASSERT_TRUE(sessione.attendi_seguito(PULISCI + MENU));
  // The log grows by a line per call, so two equal lines prove that V called the opener once more,
  // with the same full path.
  EXPECT_EQ(attrezzi.leggi("xdg-open.log"),
            percorso_report + "\n" + percorso_report + "\n");
  ASSERT_TRUE(sessione.invia_tasto("e"));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  // The whole listing is compared, so a temporary file left behind would fail the test too.
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
}

// The keys are sent as capitals here, R at the menu and N at the question, so this also covers the
// folding of keys.
TEST_F(Ricerca, TerminalNoToTheViewStillAsksForAnotherSearch) {
  cartella.scrivi("stringhe.txt", kGatti);
  apri_finto(0);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(MENU));
  ASSERT_TRUE(sessione.invia_tasto("R"));
  ASSERT_TRUE(sessione.attendi(PROMPT_RICERCA));
  ASSERT_TRUE(sessione.invia_riga("gatto"));
  ASSERT_TRUE(sessione.attendi(VUOI_VISUALIZZARE));
  ASSERT_TRUE(sessione.invia_tasto("N"));
  ASSERT_TRUE(sessione.attendi_seguito(ALTRA_RICERCA));
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.attendi_seguito(PULISCI + MENU));
  ASSERT_TRUE(sessione.invia_tasto("e"));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  // Checked after the program has ended, when a late call can no longer slip past.
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log")) << "opened after a no";
}

TEST_F(Ricerca, TerminalSearchingAgainReplacesTheReport) {
  cartella.scrivi("stringhe.txt", "gatto\ncane\n");
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(MENU));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(PROMPT_RICERCA));
  ASSERT_TRUE(sessione.invia_riga("gatto"));
  ASSERT_TRUE(sessione.attendi(conteggi(1, 0) + VUOI_VISUALIZZARE));
  EXPECT_NE(cartella.leggi("indexs.html").value_or("").find(intestazione("gatto")),
            std::string::npos);
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.attendi(ALTRA_RICERCA));
  ASSERT_TRUE(sessione.invia_tasto("s"));
  ASSERT_TRUE(sessione.attendi(PULISCI + BANNER + PROMPT_RICERCA));
  // "can" equals neither word and is part of "cane" alone, hence 0 exact and 1 substring.
  ASSERT_TRUE(sessione.invia_riga("can"));
  ASSERT_TRUE(sessione.attendi(conteggi(0, 1) + VUOI_VISUALIZZARE));
  std::string report = cartella.leggi("indexs.html").value_or("");
  EXPECT_NE(report.find(intestazione("can")), std::string::npos);
  EXPECT_NE(report.find(riga_trovata("cane")), std::string::npos);
  // The first heading must be gone: a report appended to the old one would pass the two checks
  // above.
  EXPECT_EQ(report.find(intestazione("gatto")), std::string::npos);
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.attendi(ALTRA_RICERCA));
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.attendi(MENU));
  ASSERT_TRUE(sessione.invia_tasto("e"));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
}

TEST_F(Ricerca, TerminalSearchTypedAheadAtTheMenuIsNotLost) {
  cartella.scrivi("stringhe.txt", kGatti);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(MENU));
  // All of it arrives while the menu reads its key.
  ASSERT_TRUE(sessione.invia_tasto("rGatto\rnn"));
  ASSERT_TRUE(sessione.attendi(PROMPT_RICERCA));
  ASSERT_TRUE(sessione.attendi_seguito(conteggi(1, 1) + VUOI_VISUALIZZARE +
                                       ALTRA_RICERCA + PULISCI + MENU));
  ASSERT_TRUE(sessione.invia_tasto("e"));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
}

TEST_F(Ricerca, PipedWholeDialogueByteForByte) {
  cartella.scrivi("stringhe.txt", kGatti);
  // `r`, the line "gatto", `n` to the view, `n` to another search, then `e` to leave from the
  // menu.
  EsitoPipe esito = esegui("rgatto\nnne");
  EXPECT_EQ(esito.uscita, MENU + schermo_ricerca(1, 1) + MENU);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
}

TEST_F(Ricerca, PipedFailingOpenerIsToldThenTheNextQuestion) {
  cartella.scrivi("stringhe.txt", kGatti);
  std::string registro = apri_finto(3);
  // `s` asks for the view, whose opener ends with status 3, and `x` is the key that ends the pause
  // after the message. The dialogue then goes on with the question about another search, answered
  // `n`.
  EsitoPipe esito = esegui("rgatto\nsxne");
  EXPECT_EQ(esito.uscita, MENU + BANNER + PROMPT_RICERCA + conteggi(1, 1) +
                              VUOI_VISUALIZZARE + APERTURA_FALLITA + PAUSA +
                              "\n" + ALTRA_RICERCA + MENU);
  EXPECT_EQ(attrezzi.leggi("xdg-open.log"),
            cartella.percorso("indexs.html") + "\n");
}

TEST_F(Ricerca, PipedEmptySearchLinesAreAskedAgainWithATab) {
  cartella.scrivi("stringhe.txt", kGatti);
  // Three empty lines come before the text, "\n", "\r\n" and "\n", and each gives one tab: a
  // carriage return before the line end does not make a line count as text.
  EsitoPipe esito = esegui("r\n\r\n\ngatto\nnne");
  EXPECT_EQ(esito.uscita, MENU + BANNER + PROMPT_RICERCA + "\t\t\t" +
                              conteggi(1, 1) + VUOI_VISUALIZZARE +
                              ALTRA_RICERCA + MENU);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
}

TEST_F(Ricerca, PipedMissingStringsFileLeavesAnEarlierReport) {
  cartella.scrivi("indexs.html", "vecchio");
  // With no strings file the search text is never asked for, so the `x` is taken by the pause and
  // not as text to search.
  EsitoPipe esito = esegui("rxe");
  EXPECT_EQ(esito.uscita,
            MENU + BANNER + STRINGHE_MANCANTI + PAUSA + "\n" + MENU);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  // The search must not create the missing strings file either.
  EXPECT_EQ(cartella.elenco(), Nomi{"indexs.html"});
  EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
}

// A strings file so large that a search of it lasts many seconds, yet
// takes no room: a hole of 64 GiB.
void stringhe_enormi(const CartellaTemporanea& cartella) {
  cartella.scrivi("stringhe.txt", "");
  // `truncate` lengthens the empty file without writing, and the hole reads as zero bytes. The
  // shift is done in off_t because 64 << 30 does not fit in an int. A failed ASSERT leaves this
  // function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_EQ(truncate(cartella.percorso("stringhe.txt").c_str(),
                     off_t{64} << 30),
            0);
}

// Whether a temporary report lies beside the two files.
bool report_in_corso(const CartellaTemporanea& cartella) {
  // The count stands for stringhe.txt, indexs.html and the temporary file, so callers must create
  // an indexs.html first; without it the count would stop at 2.
  return cartella.elenco().size() == 3;
}

TEST_F(Ricerca, PipedReadErrorEndsTheScanAndPublishesNoReport) {
  // The file is cut short while the scan reads it: the bytes it was to
  // read are gone, which the scan must tell as it tells a read error.
  ASSERT_NO_FATAL_FAILURE(stringhe_enormi(cartella));
  cartella.scrivi("indexs.html", "vecchio");
  apri_finto(0);
  std::atomic<bool> tagliato = false;
  // The cut needs its own thread because `esegui` returns when the program has ended. It waits for
  // the temporary report, the sign that the search is under way, and gives up waiting after 20
  // seconds, within the 30 allowed to the run.
  std::thread taglia([&] {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!report_in_corso(cartella) && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tagliato = truncate(cartella.percorso("stringhe.txt").c_str(), 0) == 0;
  });
  avvio.limite = std::chrono::seconds(30);
  EsitoPipe esito = esegui("rgatto\nne");
  // Joined before any fatal assertion: one that returned earlier would destroy a thread still
  // joinable, which ends the whole test program. The join also makes `tagliato` final.
  taglia.join();
  ASSERT_TRUE(tagliato);
  // The error takes the place of the counts, and the view question is skipped, so a single `n`
  // before the `e` is enough.
  EXPECT_EQ(esito.uscita, MENU + BANNER + PROMPT_RICERCA + ERRORE_LETTURA +
                              ALTRA_RICERCA + MENU);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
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
  // A plain function pointer, so the lambdas given for it cannot capture anything.
  void (*cambia)(const CartellaTemporanea& cartella);
};
void PrintTo(const CasoCambiato& caso, std::ostream* os) { *os << caso.nome; }

class RicercaFileCambiato : public ProvaInCartella,
                            public ::testing::WithParamInterface<CasoCambiato> {
};

TEST_P(RicercaFileCambiato, ReportListsTheFileThatWasCounted) {
  cartella.scrivi("stringhe.txt", kGatti);
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(MENU));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(PROMPT_RICERCA));
  // The prompt on the screen shows that the search has begun, and it cannot go on without the text
  // sent on the next line, so the change falls between the two each time.
  GetParam().cambia(cartella);
  ASSERT_TRUE(sessione.invia_riga("gatto"));
  // The counts alone do not reveal an appended line: "gattaccio" does not contain "gatto", so the
  // grown file would also give 1 and 1. The replacement file would give 1 and 0.
  ASSERT_TRUE(sessione.attendi(conteggi(1, 1)));
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.invia_tasto("n"));
  ASSERT_TRUE(sessione.invia_tasto("e"));
  EXPECT_EQ(sessione.attendi_uscita(), Stato::uscito(0));
  const std::string report = cartella.leggi("indexs.html").value_or("");
  EXPECT_NE(report.find(riga_trovata("gattone")), std::string::npos);
  // The match runs from the opening of the listing to its closing tag, so an extra, missing or
  // reordered row breaks it.
  EXPECT_NE(report.find("display : none;\">"
                        "<tr><td>gatto\n</td></tr><tr><td>gattone\n</td></tr>"
                        "\n\t</table>"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("gattaccio"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Ricerca, RicercaFileCambiato,
    ::testing::Values(
        CasoCambiato{"ReplacedByRename",
                     [](const CartellaTemporanea& c) {
                       c.scrivi("nuovo.txt", "gattaccio\ngatto\n");
                       // The rename moves the name to another file, while a descriptor already
                       // open keeps reading the old one.
                       ASSERT_EQ(rename(c.percorso("nuovo.txt").c_str(),
                                        c.percorso("stringhe.txt").c_str()),
                                 0);
                     }},
        CasoCambiato{"Appended",
                     [](const CartellaTemporanea& c) {
                       // The same file grows here, so holding it open is not enough: the search
                       // must also stop at the length the file had.
                       std::ofstream file(c.percorso("stringhe.txt"),
                                          std::ios::binary | std::ios::app);
                       file << "gattaccio\n";
                       // Closed before the check, so that an error in writing out the buffer shows
                       // in the stream's state.
                       file.close();
                       ASSERT_TRUE(file);
                     }}),
    [](const auto& info) { return info.param.nome; });

// A typed search text and what it finds in gatto / gattone / cane.
struct CasoTesto {
  std::string nome;
  std::string digitato;
  std::string cercato;  // as the report names it
  int esatte;
  int sottostringhe;
};
void PrintTo(const CasoTesto& caso, std::ostream* os) { *os << caso.nome; }

class TestiCercati : public ProvaInCartella,
                     public ::testing::WithParamInterface<CasoTesto> {};

TEST_P(TestiCercati, PipedSearchTextIsFoldedAndCounted) {
  const CasoTesto& caso = GetParam();
  cartella.scrivi("stringhe.txt", "gatto\ngattone\ncane\n");
  // The line end is added here, so the case "cane\r" arrives as a line ended by CR LF.
  EsitoPipe esito = esegui("r" + caso.digitato + "\nnne");
  EXPECT_EQ(esito.uscita,
            MENU + schermo_ricerca(caso.esatte, caso.sottostringhe) + MENU);
  // The heading must carry the folded text, not the text as typed: "GaTt" is named as "gatt".
  EXPECT_NE(cartella.leggi("indexs.html")
                .value_or("")
                .find(intestazione(caso.cercato)),
            std::string::npos);
}

// "gatt" equals no word and is part of both gatto and gattone, hence 0 and 2. "gattone" finds
// itself alone, since the shorter gatto does not contain it. With "topo" both counts are 0, yet a
// report is still written and the view still offered.
INSTANTIATE_TEST_SUITE_P(
    Ricerca, TestiCercati,
    ::testing::Values(CasoTesto{"LowerCase", "gatto", "gatto", 1, 1},
                      CasoTesto{"UpperCaseFolded", "GATTO", "gatto", 1, 1},
                      CasoTesto{"MixedCaseFolded", "GaTt", "gatt", 0, 2},
                      CasoTesto{"WholeLongerWord", "Gattone", "gattone", 1, 0},
                      CasoTesto{"CrLfLineEnd", "cane\r", "cane", 1, 0},
                      CasoTesto{"NotThere", "topo", "topo", 0, 0}),
    [](const auto& info) { return info.param.nome; });

// An indexs.html that the new report cannot replace.
struct CasoNonScrivibile {
  std::string nome;
  bool cartella_report;  // a directory named indexs.html
};
void PrintTo(const CasoNonScrivibile& caso, std::ostream* os) {
  *os << caso.nome;
}

class ReportNonScrivibile
    : public ProvaInCartella,
      public ::testing::WithParamInterface<CasoNonScrivibile> {};

TEST_P(ReportNonScrivibile, PipedCountsThenTheMessageAndNoViewQuestion) {
  const CasoNonScrivibile& caso = GetParam();
  cartella.scrivi("stringhe.txt", kGatti);
  apri_finto(0);
  if (caso.cartella_report) {
    // A file cannot be renamed over a directory, so here the new report fails even for a user with
    // every permission.
    ASSERT_EQ(mkdir(cartella.percorso("indexs.html").c_str(), 0755), 0);
  } else {
    cartella.scrivi("indexs.html", "vecchio");
    // Without write permission on the directory no entry can be added or replaced, whatever the
    // mode of the files. It comes after both files are written, since the test itself could not
    // create them later.
    ASSERT_EQ(chmod(cartella.percorso().c_str(), 0555), 0);
    avvio.senza_privilegi = true;  // root could write anyway
  }
  EsitoPipe esito = esegui("rgatto\nne");
  // The counts are shown even though the report fails. As there is nothing to view, the dialogue
  // goes straight to the next question, and the input has one `n` fewer than in a whole search.
  EXPECT_EQ(esito.uscita, MENU + BANNER + PROMPT_RICERCA + conteggi(1, 1) +
                              REPORT_NON_SCRITTO + ALTRA_RICERCA + MENU);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log"));
  // No temporary file left, the earlier report as it was.
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
  if (caso.cartella_report)
    EXPECT_TRUE(std::filesystem::is_empty(cartella.percorso("indexs.html")));
  else
    EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
}

INSTANTIATE_TEST_SUITE_P(
    Ricerca, ReportNonScrivibile,
    ::testing::Values(CasoNonScrivibile{"DirectoryNamedLikeTheReport", true},
                      CasoNonScrivibile{"ReadOnlyDirectory", false}),
    [](const auto& info) { return info.param.nome; });

// An earlier indexs.html that is a symbolic link is replaced, and what it
// points to is left alone (or not created).
struct CasoLink {
  std::string nome;
  bool bersaglio_esiste;
};
void PrintTo(const CasoLink& caso, std::ostream* os) { *os << caso.nome; }

class ReportLink : public ProvaInCartella,
                   public ::testing::WithParamInterface<CasoLink> {};

TEST_P(ReportLink, PipedSearchReplacesTheLinkNotItsTarget) {
  const CasoLink& caso = GetParam();
  cartella.scrivi("stringhe.txt", kGatti);
  // The target lies among the tools, outside the program's directory, so it does not appear in the
  // listing checked at the end.
  if (caso.bersaglio_esiste) attrezzi.scrivi("bersaglio", "originale");
  // `symlink` does not need its target to exist, which is how the dangling case is made.
  ASSERT_EQ(symlink(attrezzi.percorso("bersaglio").c_str(),
                    cartella.percorso("indexs.html").c_str()),
            0);
  EsitoPipe esito = esegui("rgatto\nnne");
  EXPECT_EQ(esito.uscita, MENU + schermo_ricerca(1, 1) + MENU);
  // Writing through the link would change the target in the first case and create it in the
  // second.
  if (caso.bersaglio_esiste)
    EXPECT_EQ(attrezzi.leggi("bersaglio"), "originale");
  else
    EXPECT_FALSE(attrezzi.esiste("bersaglio"));
  // `is_symlink` looks at the entry itself without following it, so a link left in place is
  // noticed even if its target reads well.
  EXPECT_FALSE(std::filesystem::is_symlink(cartella.percorso("indexs.html")));
  EXPECT_NE(cartella.leggi("indexs.html").value_or("").find(intestazione("gatto")),
            std::string::npos);
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Ricerca, ReportLink,
                         ::testing::Values(CasoLink{"ToAFile", true},
                                           CasoLink{"Dangling", false}),
                         [](const auto& info) { return info.param.nome; });

// A search interrupted while it scans: the strings file is a pipe that the
// test keeps open, so the scan waits in the middle with its temporary
// report made, for as long as the test likes.
struct CasoInterruzione {
  std::string nome;
  std::string tasto;  // typed; empty: `segnale` is sent instead
  // Also the signal expected to end the program, so it is set even when a key is typed.
  int segnale;
};
void PrintTo(const CasoInterruzione& caso, std::ostream* os) {
  *os << caso.nome;
}

class RicercaInterrotta
    : public ProvaInCartella,
      public ::testing::WithParamInterface<CasoInterruzione> {};

TEST_P(RicercaInterrotta, TerminalLeavesNoTemporaryFileAndTheEarlierReport) {
  const CasoInterruzione& caso = GetParam();
  // Needed by `report_in_corso`, which counts three entries, and by the last check, which wants
  // this content unchanged.
  cartella.scrivi("indexs.html", "vecchio");
  // Still being read when the signal comes.
  ASSERT_NO_FATAL_FAILURE(stringhe_enormi(cartella));

  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(MENU));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  ASSERT_TRUE(sessione.attendi(PROMPT_RICERCA));
  ASSERT_TRUE(sessione.invia_riga("gatto"));
  // Waiting for the temporary file makes sure that there is something to clean up when the signal
  // comes; sent earlier, it could end the program before the report was begun, and the test would
  // prove nothing.
  ASSERT_TRUE(sessione.attendi_che("a temporary report beside indexs.html",
                                   [&] { return report_in_corso(cartella); }));
  if (caso.tasto.empty())
    sessione.segnala(caso.segnale);
  else
    sessione.invia(caso.tasto);
  // The program must die of the signal itself, not exit with a status, so that its parent can tell
  // it was interrupted; the temporary file and the terminal modes have to be put right before
  // that.
  EXPECT_EQ(sessione.attendi_uscita(), Stato::ucciso(caso.segnale));
  EXPECT_TRUE(modi_uguali(sessione.modi_prima(), sessione.modi_attuali()));
  EXPECT_EQ(cartella.elenco(), (Nomi{"indexs.html", "stringhe.txt"}));
  EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
}

// "\x03" is the byte of Ctrl-C, which the terminal turns into SIGINT; the other two signals are
// sent to the program directly.
INSTANTIATE_TEST_SUITE_P(
    Ricerca, RicercaInterrotta,
    ::testing::Values(CasoInterruzione{"CtrlC", "\x03", SIGINT},
                      CasoInterruzione{"Sigterm", "", SIGTERM},
                      CasoInterruzione{"Sighup", "", SIGHUP}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
