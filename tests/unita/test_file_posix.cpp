// The file services on POSIX, called directly: the temporary file of a
// replacement beside its destination, several replacements alive at once
// and the signal-time clean-up of their temporary files, a leftover of an
// earlier process with our id, a report that is a link to a read-only
// file; an append to a file that cannot be read. (Failing system calls:
// test_file_finto.cpp.)
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cartella_temporanea.h"
#include "casi.h"
#include "descrittore.h"
#include "file.h"
#include "guasto_sistema.h"

namespace {

// Cases print as their names.
using casi::PrintTo;

using terminale::CartellaTemporanea;
using terminale::Descrittore;
using terminale::guasto;
using Nomi = std::vector<std::string>;

// The working directory is a fresh temporary one for the test's length, as
// it is for the program, which names its files relative to it.
class FileInCartella : public ::testing::Test {
 protected:
  FileInCartella() {
    if (!prima.aperto()) guasto("open .");
    if (chdir(cartella.percorso().c_str()) != 0) guasto("chdir");
  }
  ~FileInCartella() override {
    if (fchdir(prima.fd()) != 0) guasto("fchdir");
  }

  // The names in the folder `sotto`, sorted.
  static Nomi elenco(const std::string& sotto = ".") {
    Nomi nomi;
    for (const auto& voce : std::filesystem::directory_iterator(sotto))
      nomi.push_back(voce.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    return nomi;
  }

  // How many temporary files the working directory holds.
  static std::size_t temporanei() {
    const Nomi nomi = elenco();
    return std::count_if(nomi.begin(), nomi.end(), [](const std::string& n) {
      return n.find(".tmp-") != std::string::npos;
    });
  }

  static std::string pid() { return std::to_string(getpid()); }

  // `nome` followed by `i`. Appended, not "f" + std::to_string(i): gcc 12
  // sees a false overlap in that (-Wrestrict).
  static std::string numerato(std::string nome, int i) {
    nome += std::to_string(i);
    return nome;
  }

  CartellaTemporanea cartella;
  Descrittore prima{open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
};

using FileAtomicoInCartella = FileInCartella;

struct CasoTemporaneo {
  std::string nome;
  std::string destinazione;
  std::string cartella;    // where the destination and its temporary are
  std::string temporaneo;  // the temporary's name, before ".tmp-PID"
};

class TemporaneoAccanto : public FileInCartella,
                          public ::testing::WithParamInterface<CasoTemporaneo> {
};

// The temporary file sits in the destination's folder, hidden, and takes
// the destination's place there.
TEST_P(TemporaneoAccanto, InTheDestinationsFolderThenInItsPlace) {
  const CasoTemporaneo& caso = GetParam();
  std::filesystem::create_directories(caso.cartella);
  {
    FileAtomico file(caso.destinazione.c_str());
    ASSERT_EQ(file.scrivi("nuovo", 5), std::error_code());
    EXPECT_EQ(elenco(caso.cartella), Nomi{caso.temporaneo + ".tmp-" + pid()});
    ASSERT_EQ(file.pubblica(), std::error_code());
  }
  EXPECT_EQ(elenco(caso.cartella),
            Nomi{std::filesystem::path(caso.destinazione).filename()});
  EXPECT_EQ(cartella.leggi(caso.destinazione), "nuovo");
}

INSTANTIATE_TEST_SUITE_P(
    File, TemporaneoAccanto,
    ::testing::Values(
        CasoTemporaneo{"PlainName", "indexs.html", ".", ".indexs.html"},
        CasoTemporaneo{"InAFolder", "sotto/x.html", "sotto", ".x.html"},
        CasoTemporaneo{"TwoFoldersDown", "a/b/y", "a/b", ".y"},
        CasoTemporaneo{"ThroughDot", "./c/z.html", "c", ".z.html"}),
    casi::NomeCaso());

// Two replacements of one file alive at once: neither takes the other's
// temporary file for a leftover, each goes with its object, and the one
// published is the one whose bytes take the destination's place.
TEST_F(FileAtomicoInCartella, SameDestinationTwiceKeepsApart) {
  auto primo = std::make_unique<FileAtomico>("x.html");
  auto secondo = std::make_unique<FileAtomico>("x.html");
  ASSERT_EQ(primo->scrivi("primo", 5), std::error_code());
  ASSERT_EQ(secondo->scrivi("secondo", 7), std::error_code());
  const std::string nome = ".x.html.tmp-" + pid();
  EXPECT_EQ(elenco(), (Nomi{nome, nome + "-1"}));

  primo.reset();
  EXPECT_EQ(elenco(), Nomi{nome + "-1"});
  ASSERT_EQ(secondo->pubblica(), std::error_code());
  EXPECT_EQ(elenco(), Nomi{"x.html"});
  EXPECT_EQ(cartella.leggi("x.html"), "secondo");
  secondo.reset();
  EXPECT_EQ(elenco(), Nomi{"x.html"});
}

// The clean-up a fatal signal runs removes the temporary file of every
// object alive, whichever came and went before; a published file stays.
TEST_F(FileAtomicoInCartella, SignalCleanUpRemovesEveryLiveTemporary) {
  {
    FileAtomico pubblicato("pubblicato.html");
    ASSERT_EQ(pubblicato.pubblica(), std::error_code());
  }
  auto a = std::make_unique<FileAtomico>("a.html");
  FileAtomico b("b.html");
  FileAtomico c("c.html");
  a.reset();
  EXPECT_EQ(temporanei(), 2u);
  rimuovi_temporaneo_dopo_segnale();
  EXPECT_EQ(elenco(), Nomi{"pubblicato.html"});

  // The table is whole again after a clean-up: a new object is known to
  // the next one.
  FileAtomico d("d.html");
  EXPECT_EQ(elenco(), (Nomi{".d.html.tmp-" + pid(), "pubblicato.html"}));
  rimuovi_temporaneo_dopo_segnale();
  EXPECT_EQ(elenco(), Nomi{"pubblicato.html"});
}

// More objects alive at once than the clean-up's table holds: the next one
// is refused with its cause and makes nothing; once one goes, a new one
// takes its place in the table.
TEST_F(FileAtomicoInCartella, MoreAtOnceThanTheTableHoldsAreRefused) {
  std::vector<std::unique_ptr<FileAtomico>> vivi;
  for (int i = 0; i < FileAtomico::kMassimoInsieme; ++i)
    vivi.push_back(std::make_unique<FileAtomico>(numerato("f", i).c_str()));
  {
    FileAtomico oltre("oltre.html");
    EXPECT_EQ(oltre.scrivi("x", 1), ErroreFile::troppi_temporanei);
    EXPECT_EQ(oltre.pubblica(), ErroreFile::troppi_temporanei);
  }
  EXPECT_EQ(temporanei(),
            static_cast<std::size_t>(FileAtomico::kMassimoInsieme));
  EXPECT_FALSE(cartella.esiste("oltre.html"));

  vivi.erase(vivi.begin());
  FileAtomico dopo("dopo.html");
  ASSERT_EQ(dopo.scrivi("x", 1), std::error_code());
  ASSERT_EQ(dopo.pubblica(), std::error_code());
  EXPECT_EQ(cartella.leggi("dopo.html"), "x");
}

// Runs `prova` in a child process as nobody when the tests run as root
// (whom no permission bit stops), after giving the working directory and
// `nomi` in it to nobody; as the user otherwise. The child's exit status:
// prova's, or kNonDiventato.
constexpr int kNonDiventato = 100;

template <typename Prova>
int senza_privilegi(std::initializer_list<const char*> nomi, Prova prova) {
  uid_t utente = geteuid();
  gid_t gruppo = getegid();
  if (utente == 0) {
    const passwd* nessuno = getpwnam("nobody");
    if (nessuno == nullptr) guasto("no user nobody");
    utente = nessuno->pw_uid;
    gruppo = nessuno->pw_gid;
    if (chown(".", utente, gruppo) != 0) guasto("chown .");
    for (const char* nome : nomi)
      if (chown(nome, utente, gruppo) != 0) guasto("chown");
  }
  const pid_t figlio = fork();
  if (figlio < 0) guasto("fork");
  if (figlio == 0) {
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gruppo) != 0 ||
                          setuid(utente) != 0))
      _exit(kNonDiventato);
    _exit(prova());
  }
  int stato = 0;
  if (waitpid(figlio, &stato, 0) != figlio) guasto("waitpid");
  return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

struct CasoAvanzo {
  std::string nome;
  int vivi;     // objects alive before, each in its slot of the table
  bool legame;  // the leftover is a symbolic link to a file of ours
};

class AvanzoDelloStessoProcesso
    : public FileInCartella,
      public ::testing::WithParamInterface<CasoAvanzo> {};

// A temporary file left by a process killed before its clean-up, whose id
// was ours (a container's first process after a restart) and whose slot
// is the one we take: ours to remove, and the report is published. A link
// there is removed itself, its target left alone.
TEST_P(AvanzoDelloStessoProcesso, IsRemovedAndTheReportPublished) {
  const CasoAvanzo& caso = GetParam();
  std::vector<std::unique_ptr<FileAtomico>> vivi;
  for (int i = 0; i < caso.vivi; ++i)
    vivi.push_back(std::make_unique<FileAtomico>(numerato("vivo", i).c_str()));
  std::string avanzo = ".x.html.tmp-" + pid();
  if (caso.vivi > 0) avanzo += numerato("-", caso.vivi);
  if (caso.legame) {
    cartella.scrivi("altro.txt", "altro");
    ASSERT_EQ(symlink("altro.txt", avanzo.c_str()), 0) << std::strerror(errno);
  } else {
    cartella.scrivi(avanzo, "mezzo report di prima");
  }
  {
    FileAtomico file("x.html");
    ASSERT_EQ(file.scrivi("nuovo", 5), std::error_code());
    ASSERT_EQ(file.pubblica(), std::error_code());
  }
  EXPECT_EQ(cartella.leggi("x.html"), "nuovo");
  EXPECT_FALSE(cartella.esiste(avanzo));
  if (caso.legame) {
    EXPECT_EQ(cartella.leggi("altro.txt"), "altro");
  }
  vivi.clear();
  EXPECT_EQ(temporanei(), 0u);
}

INSTANTIATE_TEST_SUITE_P(File, AvanzoDelloStessoProcesso,
                         ::testing::Values(CasoAvanzo{"InTheFirstSlot", 0,
                                                      false},
                                           CasoAvanzo{"InALaterSlot", 2, false},
                                           CasoAvanzo{"ALink", 0, true}),
                         casi::NomeCaso());

// What the child tells of a replacement of indexs.html.
enum Esito : int { kPubblicato, kProtetto, kAltraCausa };

struct CasoLegame {
  std::string nome;
  bool legame;      // indexs.html a symbolic link to bersaglio.html
  mode_t permessi;  // of the file that is not a link
  Esito atteso;
};

class ReportProtetto : public FileInCartella,
                       public ::testing::WithParamInterface<CasoLegame> {};

// A report that is a symbolic link is replaced by a file of its own, even
// when it points to a read-only file, which stays as it was: only a
// regular file made read-only is refused as protected.
TEST_P(ReportProtetto, ALinkIsReplacedAReadOnlyFileKept) {
  const CasoLegame& caso = GetParam();
  const char* file = caso.legame ? "bersaglio.html" : "indexs.html";
  cartella.scrivi(file, "vecchio");
  ASSERT_EQ(chmod(file, caso.permessi), 0) << std::strerror(errno);
  if (caso.legame) {
    ASSERT_EQ(symlink("bersaglio.html", "indexs.html"), 0)
        << std::strerror(errno);
  }

  const int esito = senza_privilegi({file}, [] {
    FileAtomico report("indexs.html");
    std::error_code errore = report.scrivi("nuovo", 5);
    if (!errore) errore = report.pubblica();
    return !errore                          ? kPubblicato
           : errore == ErroreFile::protetto ? kProtetto
                                            : kAltraCausa;
  });
  ASSERT_NE(esito, kNonDiventato) << "could not become nobody";
  EXPECT_EQ(esito, caso.atteso) << "0: published, 1: protected, 2: another";

  struct stat info;
  ASSERT_EQ(lstat("indexs.html", &info), 0) << std::strerror(errno);
  EXPECT_EQ(S_ISREG(info.st_mode), caso.atteso == kPubblicato || !caso.legame);
  EXPECT_EQ(cartella.leggi("indexs.html"),
            caso.atteso == kPubblicato ? "nuovo" : "vecchio");
  ASSERT_EQ(stat(file, &info), 0) << std::strerror(errno);
  if (caso.legame) {
    EXPECT_EQ(cartella.leggi(file), "vecchio");
    EXPECT_EQ(info.st_mode & 07777, caso.permessi);
  }
  EXPECT_EQ(temporanei(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    File, ReportProtetto,
    ::testing::Values(CasoLegame{"LinkToReadOnly", true, 0444, kPubblicato},
                      CasoLegame{"LinkToWritable", true, 0644, kPubblicato},
                      CasoLegame{"ReadOnlyFile", false, 0444, kProtetto}),
    casi::NomeCaso());

using AggiuntaIlleggibile = FileInCartella;

// A strings file its owner may write but not read (made so while the line
// was typed, since command I reads it first): without its last byte the
// line could be glued to an unended last line, so the append is refused
// with the cause, the file as it was. Run as nobody when the tests run as
// root, who may read anything.
TEST_F(AggiuntaIlleggibile, IsRefusedAndTheFileLeftAsItWas) {
  cartella.scrivi("stringhe.txt", "abc");
  ASSERT_EQ(chmod("stringhe.txt", 0200), 0) << std::strerror(errno);
  const int esito = senza_privilegi({"stringhe.txt"}, [] {
    const std::error_code errore = aggiungi_riga("stringhe.txt", "gatto");
    return errore == std::errc::permission_denied ? 0 : errore ? 1 : 2;
  });
  ASSERT_NE(esito, kNonDiventato) << "could not become nobody";
  EXPECT_EQ(esito, 0) << "1: another cause, 2: no failure";
  ASSERT_EQ(chmod("stringhe.txt", 0600), 0) << std::strerror(errno);
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc");
}

}  // namespace
