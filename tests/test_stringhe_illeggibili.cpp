// A strings file that exists but cannot be read is told as such, by both
// commands that use it, and is left alone.
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "schermi.h"
#include "terminale.h"

namespace {

using namespace terminale;
using namespace schermi;

struct CasoIlleggibile {
  std::string nome;
  char comando;
  bool cartella;  // a directory named stringhe.txt, else a file mode 000
};
void PrintTo(const CasoIlleggibile& caso, std::ostream* os) {
  *os << caso.nome;
}

class StringheIlleggibili
    : public ProvaInCartella,
      public ::testing::WithParamInterface<CasoIlleggibile> {};

TEST_P(StringheIlleggibili, PipedMessagePauseAndBackToTheMenu) {
  const CasoIlleggibile& caso = GetParam();
  if (caso.cartella) {
    ASSERT_EQ(mkdir(cartella.percorso("stringhe.txt").c_str(), 0755), 0);
  } else {
    cartella.scrivi("stringhe.txt", "gatto\n");
    ASSERT_EQ(chmod(cartella.percorso("stringhe.txt").c_str(), 0), 0);
    avvio.senza_privilegi = true;  // root could read it anyway
  }
  EsitoPipe esito = esegui(std::string(1, caso.comando) + "xe");
  EXPECT_EQ(esito.uscita, MENU + BANNER + ILLEGGIBILE + PAUSA + "\n" + MENU);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), std::vector<std::string>{"stringhe.txt"});
  if (!caso.cartella) {
    struct stat info;
    ASSERT_EQ(stat(cartella.percorso("stringhe.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0u);
    EXPECT_EQ(info.st_size, 6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Comandi, StringheIlleggibili,
    ::testing::Values(CasoIlleggibile{"EntryNoPermission", 'i', false},
                      CasoIlleggibile{"EntryDirectory", 'i', true},
                      CasoIlleggibile{"SearchNoPermission", 'r', false},
                      CasoIlleggibile{"SearchDirectory", 'r', true}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
