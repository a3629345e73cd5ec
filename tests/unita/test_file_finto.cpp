// The file services over primitives that fail on purpose: the system's own
// (real files in a temporary folder), with a disk that fills up, a sync, a
// rename or a lock that fails, reads and writes that come short, and a
// destination the platform calls read-only. No root, no special file
// system: every build runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cartella_temporanea.h"
#include "casi.h"
#include "file.h"
#include "file_interno.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using terminale::CartellaTemporanea;
using Nomi = std::vector<std::string>;

std::error_code di_sistema(int numero) {
  return {numero, std::system_category()};
}

// What the fake primitives do otherwise than the system's, and what they
// saw. One at a time: the test in progress owns it.
struct Guasti {
  // Bytes the disk still takes; then every write fails with `scrittura`.
  std::size_t spazio = std::numeric_limits<std::size_t>::max();
  std::error_code scrittura = di_sistema(ENOSPC);
  // The most bytes one write or one read moves: short ones, the rest after.
  std::size_t per_volta = std::numeric_limits<std::size_t>::max();
  // Where files seem to end for reads (cut short while read).
  std::uint64_t termine_letto = std::numeric_limits<std::uint64_t>::max();
  std::error_code sincronia, rinomina, lucchetto, protezione;
  // What the code under test asked for.
  int creazioni = 0, scritture = 0, sblocchi = 0;
};
Guasti guasti;

const PrimitiveFile& sistema() { return kPrimitiveDiSistema; }

std::error_code crea_esclusivo(const char* nome, Maniglia& file) {
  ++guasti.creazioni;
  return sistema().crea_esclusivo(nome, file);
}

std::error_code leggi_a(const Maniglia& file, std::uint64_t posizione,
                        char* dati, std::size_t n, std::size_t& letti) {
  if (posizione >= guasti.termine_letto) {
    letti = 0;
    return {};
  }
  n = static_cast<std::size_t>(std::min<std::uint64_t>(
      {n, guasti.per_volta, guasti.termine_letto - posizione}));
  return sistema().leggi_a(file, posizione, dati, n, letti);
}

std::error_code scrivi_parte(const Maniglia& file, const char* dati,
                             std::size_t n, std::size_t& scritti) {
  ++guasti.scritture;
  if (guasti.spazio == 0) return guasti.scrittura;
  n = std::min({n, guasti.per_volta, guasti.spazio});
  if (auto errore = sistema().scrivi_parte(file, dati, n, scritti))
    return errore;
  guasti.spazio -= scritti;
  return {};
}

std::error_code sincronizza(const Maniglia& file) {
  if (guasti.sincronia) return guasti.sincronia;
  return sistema().sincronizza(file);
}

std::error_code blocca(const Maniglia& file) {
  if (guasti.lucchetto) return guasti.lucchetto;
  return sistema().blocca(file);
}

void sblocca(const Maniglia& file) {
  ++guasti.sblocchi;
  sistema().sblocca(file);
}

std::error_code protezione(const char* destinazione) {
  if (guasti.protezione) return guasti.protezione;
  return sistema().protezione(destinazione);
}

std::error_code sostituisci(const char* da, const char* a) {
  if (guasti.rinomina) return guasti.rinomina;
  return sistema().sostituisci(da, a);
}

PrimitiveFile finte() {
  PrimitiveFile p = kPrimitiveDiSistema;
  p.crea_esclusivo = crea_esclusivo;
  p.leggi_a = leggi_a;
  p.scrivi_parte = scrivi_parte;
  p.sincronizza = sincronizza;
  p.blocca = blocca;
  p.sblocca = sblocca;
  p.protezione = protezione;
  p.sostituisci = sostituisci;
  return p;
}
const PrimitiveFile kFinte = finte();

// The fake primitives in use, in a fresh working directory, for the test's
// length.
class FileFinto : public ::testing::Test {
 protected:
  FileFinto() : prima_(std::filesystem::current_path()) {
    std::filesystem::current_path(cartella.percorso());
    guasti = Guasti{};
    sostituisci_primitive(&kFinte);
  }
  ~FileFinto() override {
    sostituisci_primitive(nullptr);
    std::filesystem::current_path(prima_);
  }

  CartellaTemporanea cartella;

 private:
  std::filesystem::path prima_;
};

// The report's cases: the old one stays as it was and nothing is left
// beside it, whatever step failed.
struct CasoReport {
  std::string nome;
  void (*guasta)();             // plants the fault
  std::error_code da_scrivi;    // what scrivi() gives
  std::error_code da_pubblica;  // and pubblica(), when scrivi worked
};

class ReportGuasto : public FileFinto,
                     public ::testing::WithParamInterface<CasoReport> {};

TEST_P(ReportGuasto, LeavesTheOldOneAndNothingBeside) {
  const CasoReport& caso = GetParam();
  cartella.scrivi("indexs.html", "vecchio");
  caso.guasta();
  {
    FileAtomico report("indexs.html");
    const std::string nuovo = "<html>nuovo</html>";
    const std::error_code scritto = report.scrivi(nuovo.data(), nuovo.size());
    EXPECT_EQ(scritto, caso.da_scrivi);
    if (!scritto) {
      EXPECT_EQ(report.pubblica(), caso.da_pubblica);
    }
  }
  EXPECT_EQ(cartella.leggi("indexs.html"), "vecchio");
  EXPECT_EQ(cartella.elenco(), Nomi{"indexs.html"});
}

INSTANTIATE_TEST_SUITE_P(
    File, ReportGuasto,
    ::testing::Values(
        // The disk fills up halfway through the report.
        CasoReport{
            "DiskFull", [] { guasti.spazio = 5; }, di_sistema(ENOSPC), {}},
        CasoReport{"QuotaExceeded",
                   [] {
                     guasti.spazio = 0;
                     guasti.scrittura = di_sistema(EDQUOT);
                   },
                   di_sistema(EDQUOT),
                   {}},
        // Bytes not durable must not take the old report's name.
        CasoReport{"SyncFails",
                   [] { guasti.sincronia = di_sistema(EIO); },
                   {},
                   di_sistema(EIO)},
        CasoReport{"RenameFails",
                   [] { guasti.rinomina = di_sistema(EACCES); },
                   {},
                   di_sistema(EACCES)},
        // Read-only as the platform tells it: refused from the start.
        CasoReport{"ReadOnly",
                   [] { guasti.protezione = ErroreFile::protetto; },
                   ErroreFile::protetto,
                   {}}),
    casi::NomeCaso());

// A read-only destination is refused before anything is written: no
// temporary file is even made, and pubblica() says the same.
TEST_F(FileFinto, ReadOnlyReportRefusedBeforeAnyWrite) {
  cartella.scrivi("indexs.html", "vecchio");
  guasti.protezione = ErroreFile::protetto;
  FileAtomico report("indexs.html");
  EXPECT_EQ(guasti.creazioni, 0);
  EXPECT_EQ(report.scrivi("x", 1), ErroreFile::protetto);
  EXPECT_EQ(report.pubblica(), ErroreFile::protetto);
  EXPECT_EQ(guasti.scritture, 0);
  EXPECT_EQ(cartella.elenco(), Nomi{"indexs.html"});
}

// Writes that take a few bytes at a time still write the whole report.
TEST_F(FileFinto, ShortWritesMakeTheWholeReport) {
  guasti.per_volta = 3;
  const std::string nuovo = "<html>tutto il report</html>";
  {
    FileAtomico report("indexs.html");
    ASSERT_EQ(report.scrivi(nuovo.data(), nuovo.size()), std::error_code());
    ASSERT_EQ(report.pubblica(), std::error_code());
  }
  EXPECT_EQ(cartella.leggi("indexs.html"), nuovo);
  EXPECT_GE(guasti.scritture, static_cast<int>(nuovo.size() / 3));
}

struct CasoAggiunta {
  std::string nome;
  const char* a_capo;  // the platform's line end
  std::string prima;   // the strings file before the append
  std::string dopo;    // and after it, when it succeeds
};

class AggiuntaGuasta : public FileFinto,
                       public ::testing::WithParamInterface<CasoAggiunta> {};

// A line written only in part (the disk full after two bytes), or written
// but not synced: told with its cause, the file cut back to what it was.
// The same append with nothing failing succeeds, so the fault alone made
// the difference. Windows' line end too, whose half may end a file edited
// by hand.
TEST_P(AggiuntaGuasta, IsToldAndCutBack) {
  const CasoAggiunta& caso = GetParam();
  PrimitiveFile piattaforma = kFinte;
  piattaforma.a_capo = caso.a_capo;
  sostituisci_primitive(&piattaforma);
  cartella.scrivi("stringhe.txt", caso.prima);
  guasti.spazio = 2;
  EXPECT_EQ(aggiungi_riga("stringhe.txt", "gatto"), di_sistema(ENOSPC));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.prima);

  guasti.spazio = std::numeric_limits<std::size_t>::max();
  guasti.sincronia = di_sistema(EIO);
  EXPECT_EQ(aggiungi_riga("stringhe.txt", "gatto"), di_sistema(EIO));
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.prima);

  guasti.sincronia = {};
  guasti.per_volta = 1;  // short writes and reads along the way
  EXPECT_EQ(aggiungi_riga("stringhe.txt", "gatto"), std::error_code());
  EXPECT_EQ(cartella.leggi("stringhe.txt"), caso.dopo);
}

INSTANTIATE_TEST_SUITE_P(
    File, AggiuntaGuasta,
    ::testing::Values(
        CasoAggiunta{"Empty", "\n", "", "gatto\n"},
        CasoAggiunta{"OneByte", "\n", "a", "a\ngatto\n"},
        CasoAggiunta{"LastLineEnded", "\n", "abc\n", "abc\ngatto\n"},
        CasoAggiunta{"LastLineOpen", "\n", "abc", "abc\ngatto\n"},
        CasoAggiunta{"HalfALineEnd", "\n", "abc\r", "abc\r\ngatto\n"},
        CasoAggiunta{"CrLfEmpty", "\r\n", "", "gatto\r\n"},
        CasoAggiunta{"CrLfLastLineOpen", "\r\n", "uno\r\ndue",
                     "uno\r\ndue\r\ngatto\r\n"},
        CasoAggiunta{"CrLfHalfALineEnd", "\r\n", "uno\r", "uno\r\ngatto\r\n"},
        CasoAggiunta{"CrLfAfterLf", "\r\n", "uno\n", "uno\ngatto\r\n"}),
    casi::NomeCaso());

struct CasoLucchetto {
  std::string nome;
  std::error_code lucchetto;  // what locking gives
  int sblocchi;               // unlocks asked for
};

class AggiuntaELucchetto : public FileFinto,
                           public ::testing::WithParamInterface<CasoLucchetto> {
};

// A file system without locks still gets the append; what was not locked
// is not unlocked, and what was is, once.
TEST_P(AggiuntaELucchetto, AppendsAndUnlocksOnlyWhatItLocked) {
  const CasoLucchetto& caso = GetParam();
  cartella.scrivi("stringhe.txt", "abc");
  guasti.lucchetto = caso.lucchetto;
  EXPECT_EQ(aggiungi_riga("stringhe.txt", "gatto"), std::error_code());
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc\ngatto\n");
  EXPECT_EQ(guasti.sblocchi, caso.sblocchi);
}

INSTANTIATE_TEST_SUITE_P(
    File, AggiuntaELucchetto,
    ::testing::Values(CasoLucchetto{"Locked", {}, 1},
                      CasoLucchetto{"NoLocks", di_sistema(ENOLCK), 0},
                      CasoLucchetto{"NotSupported", di_sistema(EOPNOTSUPP), 0}),
    casi::NomeCaso());

// A file cut short while it is read: the bytes that were there, then
// ErroreFile::accorciato, whether the end comes at once or after short
// reads; reads that come short but reach the bytes asked for are whole.
TEST_F(FileFinto, ShortReadsAndAFileCutShort) {
  cartella.scrivi("stringhe.txt", "0123456789");
  FileLettura file;
  ASSERT_EQ(file.apri("stringhe.txt"), std::error_code());
  ASSERT_EQ(file.dimensione(), 10u);
  guasti.per_volta = 3;
  std::string letti(8, '-');
  ASSERT_EQ(file.leggi(1, letti.data(), letti.size()), std::error_code());
  EXPECT_EQ(letti, "12345678");

  guasti.termine_letto = 6;
  std::string corti(8, '-');
  EXPECT_EQ(file.leggi(1, corti.data(), corti.size()), ErroreFile::accorciato);
  EXPECT_EQ(corti.substr(0, 5), "12345");
  EXPECT_EQ(file.leggi(6, corti.data(), 1), ErroreFile::accorciato);
}

// The viewer's path: the working directory's before a relative name, an
// absolute one as it is.
TEST_F(FileFinto, AbsolutePathOfTheReport) {
  std::string assoluto;
  ASSERT_EQ(percorso_assoluto("indexs.html", assoluto), std::error_code());
  EXPECT_EQ(assoluto, cartella.percorso("indexs.html"));
  ASSERT_EQ(percorso_assoluto("sotto/x.html", assoluto), std::error_code());
  EXPECT_EQ(assoluto, cartella.percorso("sotto/x.html"));
  ASSERT_EQ(percorso_assoluto("/tmp/y.html", assoluto), std::error_code());
  EXPECT_EQ(assoluto, "/tmp/y.html");
}

}  // namespace
