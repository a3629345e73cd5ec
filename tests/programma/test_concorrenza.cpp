// Two programs appending to the same strings file at the same time lose
// nothing and add nothing: every line whole, none empty that nobody typed.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "schermi.h"
#include "terminale.h"

namespace {

using namespace terminale;

class Concorrenza : public ProvaInCartella {};

TEST_F(Concorrenza, TwoAppendersThousandLinesEach) {
  const int kRighe = 1000;
  // Hand-edited, without a final line end: each program's first append
  // looks at the last byte, and only one of them may add the line end.
  cartella.scrivi("stringhe.txt", "riga a mano");
  std::vector<std::string> ingressi, attese{"riga a mano"};
  for (const char* chi : {"primo", "secondo"}) {
    std::string ingresso = "i";
    for (int i = 0; i < kRighe; ++i) {
      std::string riga = std::string(chi) + " " + std::to_string(i);
      attese.push_back(riga);
      ingresso += riga + "\n" + (i + 1 < kRighe ? "s" : "n");
    }
    ingressi.push_back(ingresso + "e");
  }
  avvio.limite = std::chrono::seconds(60);
  auto primo = std::async(std::launch::async, [&] {
    return terminale::esegui(avvio, ingressi[0]);
  });
  auto secondo = std::async(std::launch::async, [&] {
    return terminale::esegui(avvio, ingressi[1]);
  });
  EXPECT_EQ(primo.get().stato, Stato::uscito(0));
  EXPECT_EQ(secondo.get().stato, Stato::uscito(0));

  std::string contenuto = cartella.leggi("stringhe.txt").value_or("");
  ASSERT_FALSE(contenuto.empty());
  EXPECT_EQ(contenuto.back(), '\n');
  std::vector<std::string> righe;
  for (std::size_t inizio = 0, fine; inizio < contenuto.size();
       inizio = fine + 1) {
    fine = contenuto.find('\n', inizio);
    if (fine == std::string::npos) fine = contenuto.size();
    righe.push_back(contenuto.substr(inizio, fine - inizio));
  }
  EXPECT_EQ(righe.size(), attese.size());
  EXPECT_EQ(std::multiset<std::string>(righe.begin(), righe.end()),
            std::multiset<std::string>(attese.begin(), attese.end()))
      << "lines lost, cut, glued together or empty";
  // Each program's lines stay in the order it typed them.
  for (const char* chi : {"primo ", "secondo "}) {
    int atteso = 0;
    for (const std::string& riga : righe) {
      if (riga.rfind(chi, 0) == 0) {
        EXPECT_EQ(riga, chi + std::to_string(atteso++));
      }
    }
  }
}

// The two appenders above race only now and then; this shows the lock
// itself. While another holds it, the program writes nothing; the line end
// that other adds or leaves out is seen, since the program looks at the
// last byte only once it has the lock.
TEST_F(Concorrenza, AppendWaitsForTheLockAndLooksAtTheLastByteUnderIt) {
  cartella.scrivi("stringhe.txt", "a\n");
  Descrittore altro(open(cartella.percorso("stringhe.txt").c_str(),
                         O_WRONLY | O_APPEND | O_CLOEXEC));
  ASSERT_TRUE(altro.aperto());
  ASSERT_EQ(flock(altro.fd(), LOCK_EX), 0);

  Sessione sessione(avvio);
  ASSERT_TRUE(sessione.invia_tasto("i"));
  ASSERT_TRUE(sessione.attendi(schermi::kPromptStringa));
  ASSERT_TRUE(sessione.invia_riga("nuova"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "a\n")
      << "the program wrote while another held the lock";
  // The other appender ends without a line end.
  ASSERT_EQ(write(altro.fd(), "mano", 4), 4);
  ASSERT_EQ(flock(altro.fd(), LOCK_UN), 0);
  altro.chiudi();

  ASSERT_TRUE(sessione.attendi(schermi::kAltraStringa));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "a\nmano\nnuova\n");
}

}  // namespace
