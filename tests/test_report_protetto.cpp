// An indexs.html its owner protected (read-only, or no permission at all)
// is not replaced by a search nor claimed missing by V: a clear message
// each time, and nothing in the directory changed. When the tests run as
// root, the program runs as nobody, since root may write anything.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "schermi.h"
#include "terminale.h"

namespace {

using namespace terminale;
using namespace schermi;

// Every entry of a directory: its permission bits and its content (or the
// target of a link), to tell whether anything at all changed.
std::map<std::string, std::string> istantanea(const CartellaTemporanea& c) {
  std::map<std::string, std::string> voci;
  struct stat info;
  if (lstat(c.percorso().c_str(), &info) == 0)
    voci["."] = std::to_string(info.st_mode & 07777);
  for (const std::string& nome : c.elenco()) {
    std::string percorso = c.percorso(nome);
    if (lstat(percorso.c_str(), &info) != 0) continue;
    std::string& voce = voci[nome];
    voce = std::to_string(info.st_mode) + " ";
    if (S_ISLNK(info.st_mode)) {
      char destinazione[4096];
      ssize_t n = readlink(percorso.c_str(), destinazione, sizeof destinazione);
      if (n > 0) voce.append(destinazione, static_cast<std::size_t>(n));
    } else if (S_ISREG(info.st_mode)) {
      // Read as root, or whoever runs the tests, past the bits under test.
      voce += c.leggi(nome).value_or("<illeggibile>");
    }
  }
  return voci;
}

struct CasoProtetto {
  std::string nome;
  std::function<void(const CartellaTemporanea&)> prepara;
  std::string ingresso;
  std::string schermo;  // after the first menu
};
void PrintTo(const CasoProtetto& caso, std::ostream* os) { *os << caso.nome; }

class ReportProtetto : public ProvaACasi<CasoProtetto> {};

TEST_P(ReportProtetto, ClearMessageAndNothingChanged) {
  const CasoProtetto& caso = GetParam();
  caso.prepara(cartella);
  avvio.senza_privilegi = true;
  auto prima = istantanea(cartella);
  EsitoPipe esito = esegui(caso.ingresso);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(esito.uscita, MENU + caso.schermo + MENU);
  EXPECT_EQ(istantanea(cartella), prima);
}

void modo(const CartellaTemporanea& c, const char* nome, mode_t bit) {
  ASSERT_EQ(chmod(c.percorso(nome).c_str(), bit), 0) << nome;
}

// The report belongs to whoever runs the program: its protection is the
// owner's own choice.
void stringhe_e_report(const CartellaTemporanea& c) {
  c.scrivi("stringhe.txt", "gatto\ngattone\n");
  c.scrivi("indexs.html", "<html>il report di prima</html>");
  if (geteuid() != 0) return;
  const passwd* nessuno = getpwnam("nobody");
  ASSERT_NE(nessuno, nullptr);
  ASSERT_EQ(chown(c.percorso("indexs.html").c_str(), nessuno->pw_uid,
                  nessuno->pw_gid),
            0);
}

// A report its owner made read-only is not replaced, on purpose.
const std::string kNonScritto =
    BANNER + PROMPT_RICERCA + conteggi(1, 1) +
    report_non_scritto("il file è protetto da scrittura") + ALTRA_RICERCA;

INSTANTIATE_TEST_SUITE_P(
    Casi, ReportProtetto,
    ::testing::Values(
        CasoProtetto{"ReportReadOnly",
                     [](const CartellaTemporanea& c) {
                       stringhe_e_report(c);
                       modo(c, "indexs.html", 0444);
                     },
                     "rgatto\nne", kNonScritto},
        CasoProtetto{"ReportWithoutPermissionsSearch",
                     [](const CartellaTemporanea& c) {
                       stringhe_e_report(c);
                       modo(c, "indexs.html", 0);
                     },
                     "rgatto\nne", kNonScritto},
        CasoProtetto{"ReportWithoutPermissionsView",
                     [](const CartellaTemporanea& c) {
                       stringhe_e_report(c);
                       modo(c, "indexs.html", 0);
                     },
                     "vxe", BANNER + report_illeggibile("permesso negato") +
                         PAUSA + "\n"}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
