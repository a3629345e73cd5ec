// The end of standard input ends the program, wherever it comes, with
// status 0, promptly, and with no file half-written.
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "schermi.h"
#include "terminale.h"

namespace {

using namespace terminale;
using namespace schermi;

using Nomi = std::vector<std::string>;

// One piped run cut short at a chosen question, with the screen and the directory it must leave.
// An absent `stringhe` means that no strings file is made, while an empty one makes a file of zero
// bytes, and the two lead to different dialogues.
struct CasoFine {
  std::string nome;
  std::optional<std::string> stringhe;  // the strings file before, if any
  std::string ingresso;
  std::string schermo;  // written after the first menu
  std::optional<std::string> stringhe_dopo;
  bool report;  // whether indexs.html exists afterwards
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoFine.
void PrintTo(const CasoFine& caso, std::ostream* os) { *os << caso.nome; }

class FineInput : public ProvaACasi<CasoFine> {};

TEST_P(FineInput, PipedEndOfInputEndsTheProgramAtOnce) {
  const CasoFine& caso = GetParam();
  if (caso.stringhe) cartella.scrivi("stringhe.txt", *caso.stringhe);
  avvio.limite = std::chrono::seconds(2);
  EsitoPipe esito = esegui(caso.ingresso);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita, MENU + caso.schermo);
  EXPECT_EQ(esito.errori, "");
  // Both sides are optionals, so a missing file and an empty one compare as different.
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.stringhe_dopo);
  // The vectors are compared in order, so the names are added alphabetically.
  Nomi attesi;
  if (caso.report) attesi.push_back("indexs.html");
  if (caso.stringhe_dopo) attesi.push_back("stringhe.txt");
  EXPECT_EQ(cartella.elenco(), attesi) << "a file left behind or missing";
}

const std::string kRicerca = BANNER + PROMPT_RICERCA;

// In "iCiao" the `i` picks the insertion and "Ciao" meets the end of input in place of a line end:
// it is still folded and stored as "ciao\n", and the input then ends at the next question. A
// report is expected just where a search text was given. The names become test names, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Punti, FineInput,
    ::testing::Values(
        CasoFine{"AtTheMenu", std::nullopt, "", "", std::nullopt, false},
        CasoFine{"AtTheCreationQuestion", std::nullopt, "i",
                 BANNER + DIALOGO_CREAZIONE, std::nullopt, false},
        CasoFine{"AtThePause", std::nullopt, "in",
                 BANNER + DIALOGO_CREAZIONE + NON_CREATO + PAUSA,
                 std::nullopt, false},
        CasoFine{"AtTheStringPrompt", "", "i", passo_inserimento(0), "",
                 false},
        CasoFine{"LastStringWithoutLineEndIsStored", "", "iCiao",
                 passo_inserimento(0) + ALTRA_STRINGA, "ciao\n", false},
        CasoFine{"AtTheAnotherStringQuestion", "a\n", "ib\n",
                 passo_inserimento(2) + ALTRA_STRINGA, "a\nb\n", false},
        CasoFine{"AtTheSearchPrompt", "gatto\n", "r", kRicerca, "gatto\n",
                 false},
        CasoFine{"AtTheSearchPromptAfterEmptyLines", "gatto\n", "r\n\n",
                 kRicerca + "\t\t", "gatto\n", false},
        CasoFine{"LastSearchWithoutLineEndIsSearched", "gatto\n", "rGatto",
                 kRicerca + conteggi(1, 0) + VUOI_VISUALIZZARE, "gatto\n",
                 true},
        CasoFine{"AtTheAnotherSearchQuestion", "gatto\n", "rgatto\nn",
                 kRicerca + conteggi(1, 0) + VUOI_VISUALIZZARE + ALTRA_RICERCA,
                 "gatto\n", true}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
