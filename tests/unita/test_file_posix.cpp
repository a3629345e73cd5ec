// The file services on POSIX, called directly: the temporary file of a
// replacement beside its destination, several replacements alive at once
// and the signal-time clean-up of their temporary files; an append to a
// file that cannot be read. (Failing system calls: test_file_finto.cpp.)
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
    vivi.push_back(
        std::make_unique<FileAtomico>(("f" + std::to_string(i)).c_str()));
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

using AggiuntaIlleggibile = FileInCartella;

// A strings file its owner may write but not read (made so while the line
// was typed, since command I reads it first): without its last byte the
// line could be glued to an unended last line, so the append is refused
// with the cause, the file as it was. Run as nobody when the tests run as
// root, who may read anything.
TEST_F(AggiuntaIlleggibile, IsRefusedAndTheFileLeftAsItWas) {
  cartella.scrivi("stringhe.txt", "abc");
  uid_t utente = geteuid();
  gid_t gruppo = getegid();
  if (utente == 0) {
    const passwd* nessuno = getpwnam("nobody");
    ASSERT_NE(nessuno, nullptr) << "no user nobody";
    utente = nessuno->pw_uid;
    gruppo = nessuno->pw_gid;
    for (const char* nome : {".", "stringhe.txt"})
      ASSERT_EQ(chown(nome, utente, gruppo), 0) << std::strerror(errno);
  }
  ASSERT_EQ(chmod("stringhe.txt", 0200), 0) << std::strerror(errno);

  const pid_t figlio = fork();
  ASSERT_GE(figlio, 0) << std::strerror(errno);
  if (figlio == 0) {
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gruppo) != 0 ||
                          setuid(utente) != 0))
      _exit(100);
    const std::error_code errore = aggiungi_riga("stringhe.txt", "gatto");
    _exit(errore == std::errc::permission_denied ? 0 : errore ? 101 : 102);
  }
  int stato = 0;
  ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
  ASSERT_TRUE(WIFEXITED(stato));
  EXPECT_EQ(WEXITSTATUS(stato), 0)
      << "100: could not become nobody, 101: another cause, 102: no failure";
  ASSERT_EQ(chmod("stringhe.txt", 0600), 0) << std::strerror(errno);
  EXPECT_EQ(cartella.leggi("stringhe.txt"), "abc");
}

}  // namespace
