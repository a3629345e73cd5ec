// The block reader: blocks from one offset up to another, the bytes a
// block leaves carried in front of the next, and a read that fails told
// with its cause, never taken for the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "blocchi.h"
#include "file.h"

namespace {

// A file of the test's own, removed after it.
class FileProva {
 public:
  explicit FileProva(const std::string& contenuto)
      : percorso_((std::filesystem::temp_directory_path() /
                   ("ricerca-blocchi-" + std::to_string(::getpid())))
                      .string()) {
    std::ofstream f(percorso_, std::ios::binary | std::ios::trunc);
    f << contenuto;
  }
  ~FileProva() { std::remove(percorso_.c_str()); }
  const char* percorso() const { return percorso_.c_str(); }

 private:
  std::string percorso_;
};

// One read: the bytes it gives (those carried first), then what the
// caller uses of them (nothing said: riporta() not called, as the scan
// does).
struct Passo {
  std::string blocco;
  std::optional<std::size_t> usati;
};

TEST(LettoreBlocchi, CarriesWhatABlockLeavesInFrontOfTheNext) {
  const FileProva prova("0123456789abcdefghij");
  FileLettura file;
  ASSERT_EQ(file.apri(prova.percorso()), std::error_code());
  std::vector<std::uint64_t> letti;
  // Bytes 2 to 16, 4 at a time.
  SorgenteFile sorgente(file);
  LettoreBlocchi lettore(
      sorgente, 2, 17, [&](std::uint64_t n) { letti.push_back(n); }, 4);
  const Passo passi[] = {
      {"2345", 1},      // the most that may be carried
      {"3456789", {}},  // nothing carried without riporta()
      {"abcd", 2},
      {"cdefg", 5},  // the end falls inside the block
  };
  for (const Passo& passo : passi) {
    ASSERT_FALSE(lettore.finito()) << passo.blocco;
    ASSERT_EQ(lettore.leggi(), std::error_code()) << passo.blocco;
    EXPECT_EQ(lettore.blocco(), passo.blocco);
    if (passo.usati) lettore.riporta(*passo.usati);
  }
  EXPECT_TRUE(lettore.finito());
  EXPECT_EQ(letti, (std::vector<std::uint64_t>{4, 8, 12, 15}));
}

// A file cut short after its first block was read, and one whose read
// fails (memory at address 0 through /proc/self/mem: EIO): the cause
// comes back, and the reading is not over.
TEST(LettoreBlocchi, AReadThatFailsIsToldWithItsCause) {
  const FileProva prova(std::string(12, 'x'));
  FileLettura file;
  ASSERT_EQ(file.apri(prova.percorso()), std::error_code());
  std::vector<std::uint64_t> letti;
  SorgenteFile sorgente(file);
  LettoreBlocchi lettore(
      sorgente, 0, 12, [&](std::uint64_t n) { letti.push_back(n); }, 8);
  ASSERT_EQ(lettore.leggi(), std::error_code());
  ASSERT_EQ(::truncate(prova.percorso(), 10), 0);
  EXPECT_EQ(lettore.leggi(), make_error_code(ErroreFile::accorciato));
  EXPECT_FALSE(lettore.finito());
  EXPECT_EQ(letti, (std::vector<std::uint64_t>{8}));

  FileLettura memoria;
  ASSERT_EQ(memoria.apri("/proc/self/mem"), std::error_code());
  SorgenteFile sorgente_memoria(memoria);
  LettoreBlocchi da_memoria(sorgente_memoria, 0, 16);
  EXPECT_EQ(da_memoria.leggi(), std::errc::io_error);
  EXPECT_FALSE(da_memoria.finito());
}

TEST(LettoreBlocchiDeathTest, CarryingMoreThanFitsStops) {
  const FileProva prova("0123456789");
  FileLettura file;
  ASSERT_EQ(file.apri(prova.percorso()), std::error_code());
  SorgenteFile sorgente(file);
  LettoreBlocchi lettore(sorgente, 0, 10, {}, 8);
  ASSERT_EQ(lettore.leggi(), std::error_code());
  EXPECT_DEATH(lettore.riporta(4), "4 byte da riportare al blocco seguente");
}

}  // namespace
