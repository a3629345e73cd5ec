// A strings file that exists but cannot be read is told as such, at once, by
// both commands that use it, and is left alone; so is a report that is not
// a regular file, by the command that opens it. Nothing is waited on: a
// FIFO without a writer, a device that never ends.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <stdexcept>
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

enum class Tipo { senza_permessi, cartella, fifo, dispositivo, socket };

// Each kind of file in the way: its name in the tests' names, and the
// cause the message gives for it.
struct Descrizione {
  Tipo tipo;
  const char* nome;
  const char* causa;
};
constexpr Descrizione kDescrizioni[] = {
    {Tipo::senza_permessi, "NoPermission", "permesso negato"},
    {Tipo::cartella, "Directory", "è una cartella"},
    {Tipo::fifo, "Fifo", "non è un file regolare"},
    {Tipo::dispositivo, "Device", "non è un file regolare"},
    {Tipo::socket, "Socket", "non è un file regolare"},
};
const Descrizione& descrizione(Tipo tipo) {
  for (const Descrizione& d : kDescrizioni)
    if (d.tipo == tipo) return d;
  throw std::logic_error("a kind of file without a description");
}
std::string causa(Tipo tipo) { return descrizione(tipo).causa; }

// Puts something that is not a readable regular file at `nome`.
void prepara(const CartellaTemporanea& c, const std::string& nome, Tipo tipo) {
  const std::string percorso = c.percorso(nome);
  switch (tipo) {
    case Tipo::senza_permessi:
      c.scrivi(nome, "gatto\n");
      ASSERT_EQ(chmod(percorso.c_str(), 0), 0);
      break;
    case Tipo::cartella: ASSERT_EQ(mkdir(percorso.c_str(), 0755), 0); break;
    case Tipo::fifo: ASSERT_EQ(mkfifo(percorso.c_str(), 0666), 0); break;
    case Tipo::dispositivo:  // endless: reading it would never stop
      ASSERT_EQ(symlink("/dev/zero", percorso.c_str()), 0);
      break;
    case Tipo::socket: {
      terminale::Descrittore s(::socket(AF_UNIX, SOCK_STREAM, 0));
      ASSERT_TRUE(s.aperto());
      sockaddr_un indirizzo{};
      indirizzo.sun_family = AF_UNIX;
      ASSERT_LT(percorso.size(), sizeof indirizzo.sun_path);
      std::memcpy(indirizzo.sun_path, percorso.c_str(), percorso.size() + 1);
      const int esito =
          bind(s.fd(), reinterpret_cast<const sockaddr*>(&indirizzo),
               sizeof indirizzo);
      s.chiudi();
      ASSERT_EQ(esito, 0);
      break;
    }
  }
}

struct CasoIlleggibile {
  std::string nome;
  char comando;
  Tipo tipo;
};

class StringheIlleggibili : public ProvaACasi<CasoIlleggibile> {};

TEST_P(StringheIlleggibili, PipedMessagePauseAndBackToTheMenu) {
  const CasoIlleggibile& caso = GetParam();
  ASSERT_NO_FATAL_FAILURE(prepara(cartella, "stringhe.txt", caso.tipo));
  // root could read it anyway
  if (caso.tipo == Tipo::senza_permessi) avvio.senza_privilegi = true;
  avvio.limite = std::chrono::seconds(5);
  EsitoPipe esito = esegui(std::string(1, caso.comando) + "xe");
  EXPECT_EQ(esito.uscita, kMenu + kBanner + illeggibile(causa(caso.tipo)) +
                              kPausa + "\n" + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), std::vector<std::string>{"stringhe.txt"});
  if (caso.tipo == Tipo::senza_permessi) {
    struct stat info;
    ASSERT_EQ(stat(cartella.percorso("stringhe.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0u);
    EXPECT_EQ(info.st_size, 6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Comandi, StringheIlleggibili,
    ::testing::Values(
        CasoIlleggibile{"EntryNoPermission", 'i', Tipo::senza_permessi},
        CasoIlleggibile{"EntryDirectory", 'i', Tipo::cartella},
        CasoIlleggibile{"EntryFifo", 'i', Tipo::fifo},
        CasoIlleggibile{"EntryDevice", 'i', Tipo::dispositivo},
        CasoIlleggibile{"EntrySocket", 'i', Tipo::socket},
        CasoIlleggibile{"SearchNoPermission", 'r', Tipo::senza_permessi},
        CasoIlleggibile{"SearchDirectory", 'r', Tipo::cartella},
        CasoIlleggibile{"SearchFifo", 'r', Tipo::fifo},
        CasoIlleggibile{"SearchDevice", 'r', Tipo::dispositivo},
        CasoIlleggibile{"SearchSocket", 'r', Tipo::socket}),
    casi::NomeCaso());

// A report that cannot be read (no permission, a folder, not a regular
// file): V says so and why, at once, and opens nothing.
class ReportSpeciale : public ProvaACasi<Descrizione> {};

TEST_P(ReportSpeciale, PipedViewSaysItCannotBeRead) {
  const Tipo tipo = GetParam().tipo;
  ASSERT_NO_FATAL_FAILURE(prepara(cartella, "indexs.html", tipo));
  // root could read it anyway
  if (tipo == Tipo::senza_permessi) avvio.senza_privilegi = true;
  apri_finto(0);
  avvio.limite = std::chrono::seconds(5);
  EsitoPipe esito = esegui("vxe");
  EXPECT_EQ(esito.uscita, kMenu + kBanner + report_illeggibile(causa(tipo)) +
                              kPausa + "\n" + kMenu);
  EXPECT_EQ(esito.stato, Stato::uscito(0));
  EXPECT_EQ(cartella.elenco(), std::vector<std::string>{"indexs.html"});
  EXPECT_FALSE(attrezzi.esiste("xdg-open.log")) << "the opener was called";
}

INSTANTIATE_TEST_SUITE_P(Tipi, ReportSpeciale,
                         ::testing::Values(descrizione(Tipo::senza_permessi),
                                           descrizione(Tipo::cartella),
                                           descrizione(Tipo::fifo),
                                           descrizione(Tipo::dispositivo)),
                         casi::NomeCaso());

}  // namespace
