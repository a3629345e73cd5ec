// A long search on a large strings file: its progress line on a terminal,
// taken away before the counts; never any on piped output. The program is
// stopped for a while in the middle of its search, as a slow machine would
// hold it, so that the search lasts long enough whatever the machine.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "schermi.h"
#include "terminale.h"

namespace {

using namespace terminale;
using namespace schermi;

// 64 MiB of long lines, in which "zzz" occurs nowhere: the report stays
// about as large as the file.
std::string file_grande() {
  std::string riga;
  while (riga.size() < 990) riga += "abcdefgh ";
  riga += '\n';
  std::string mib;
  while (mib.size() + riga.size() <= (1 << 20)) mib += riga;
  std::string file;
  file.reserve(64 * mib.size());
  for (int i = 0; i < 64; ++i) file += mib;
  return file;
}

bool temporaneo_presente(const CartellaTemporanea& cartella) {
  for (const std::string& nome : cartella.elenco())
    if (nome.starts_with(".indexs.html.tmp")) return true;
  return false;
}

// What a terminal got between the echo of the search text and the counts:
// the progress line drawn at the start of the line the cursor was on, each
// redraw and the final erase going back to that start ("\r") and erasing
// to the end of the screen ("\x1b[J"). Since the lines hold no line end
// and fit the 80 columns, the screen is then as it would be without them.
// Empty or a failure message.
std::string controlla_avanzamento(std::string tratto) {
  const std::string torna = "\r\033[J";
  const std::string riga = "\tRicerca in corso... ";
  if (!tratto.ends_with(torna)) return "it is not erased at the end";
  tratto = tratto.substr(0, tratto.size() - torna.size());
  int prima = -1;
  for (;;) {
    std::size_t fine = tratto.find(torna);
    std::string disegno = tratto.substr(0, fine);
    if (!disegno.starts_with(riga) || !disegno.ends_with("%"))
      return "a line that is not a progress line: " + visibile(disegno);
    int percento = std::stoi(disegno.substr(riga.size()));
    if (percento <= prima || percento > 100)
      return "a figure out of order: " + visibile(disegno);
    prima = percento;
    if (fine == std::string::npos) return "";
    tratto.erase(0, fine + torna.size());
  }
}

class RicercaLunga : public ProvaInCartella {
 protected:
  RicercaLunga() { cartella.scrivi("stringhe.txt", file_grande()); }
};

TEST_F(RicercaLunga, TerminalShowsProgressAndTakesItAwayBeforeTheCounts) {
  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.attendi(MENU));
  ASSERT_TRUE(sessione.invia_tasto("r"));
  // Should the search end before the stop lands, it is simply run again.
  for (int tentativo = 0; tentativo < 3; ++tentativo) {
    ASSERT_TRUE(sessione.attendi(PROMPT_RICERCA));
    ASSERT_TRUE(sessione.invia_riga("zzz"));
    ASSERT_TRUE(sessione.attendi_che("the search's temporary report", [&] {
      return temporaneo_presente(cartella);
    }));
    sessione.segnala(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    sessione.segnala(SIGCONT);
    ASSERT_TRUE(sessione.attendi(conteggi(0, 0) + VUOI_VISUALIZZARE));
    const std::string schermo = sessione.schermo();
    const std::size_t eco = schermo.rfind("zzz\n") + 4;
    const std::string tratto =
        schermo.substr(eco, schermo.rfind(conteggi(0, 0)) - eco);
    // Nothing shows when the stop came after the search's last block.
    if (!tratto.empty()) {
      EXPECT_EQ(controlla_avanzamento(tratto), "") << visibile(tratto);
      ASSERT_TRUE(sessione.invia_tasto("n"));
      ASSERT_TRUE(sessione.attendi_seguito(ALTRA_RICERCA));
      ASSERT_TRUE(sessione.invia_tasto("n"));
      ASSERT_TRUE(sessione.attendi_seguito(PULISCI + MENU));
      return;
    }
    ASSERT_TRUE(sessione.invia_tasto("n"));
    ASSERT_TRUE(sessione.invia_tasto("s"));
  }
  FAIL() << "the search always ended before it could be stopped";
}

// The same long search with piped output: a shell script runs the program
// with its own standard streams and stops it in the middle of its search.
TEST_F(RicercaLunga, PipedOutputNeverShowsIt) {
  const std::string script = attrezzi.percorso("lenta.sh");
  attrezzi.scrivi(
      "lenta.sh",
      "#!/bin/sh\n"
      // A job in the background would read /dev/null.
      "exec 3<&0\n"
      "\"$RICERCA\" <&3 3<&- &\n"
      "figlio=$!\n"
      "presente() { set -- .indexs.html.tmp*; [ -e \"$1\" ]; }\n"
      "until presente; do kill -0 $figlio 2>/dev/null || break; done\n"
      "kill -STOP $figlio\n"
      "presente && echo a_meta >&2\n"
      "/bin/sleep 0.7\n"
      "kill -CONT $figlio\n"
      "wait $figlio\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  avvio.programma = script;
  avvio.ambiente.emplace_back("RICERCA", programma_ricerca());
  for (int tentativo = 0; tentativo < 3; ++tentativo) {
    EsitoPipe esito = esegui("rzzz\nnne");
    EXPECT_EQ(esito.uscita, MENU + BANNER + PROMPT_RICERCA + conteggi(0, 0) +
                                VUOI_VISUALIZZARE + ALTRA_RICERCA + MENU);
    if (esito.errori == "a_meta\n") return;
  }
  FAIL() << "the search always ended before it could be stopped";
}

}  // namespace
