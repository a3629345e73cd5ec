// Temporary directories of the end-to-end tests.
#include "cartella_temporanea.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "descrittore.h"
#include "guasto_sistema.h"

namespace fs = std::filesystem;

namespace terminale {

// Gives each test a directory of its own, to fill, inspect and throw away. The constructor settles
// percorso_ once, and the other methods build their paths on it, so nothing depends on the current
// directory. Failures while making the directory or writing to it go to guasto, while a file that
// can't be read comes back as an empty optional. istantanea combines elenco, percorso and leggi
// into a map that two moments of a test can be compared by.
std::string cartella_base() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

CartellaTemporanea::CartellaTemporanea() {
  std::string modello = cartella_base() + "/ricerca-prova-XXXXXX";
  // mkdtemp replaces the six X's in place, so from here on modello holds the name of the directory
  // really made.
  if (mkdtemp(modello.data()) == nullptr) guasto("mkdtemp " + modello);
  char reale[PATH_MAX];
  if (realpath(modello.c_str(), reale) == nullptr)
    guasto("realpath " + modello);
  percorso_ = reale;
}

CartellaTemporanea::~CartellaTemporanea() {
  // A directory a test made unreadable is opened again, so that everything
  // in it can go.
  std::error_code errore;
  fs::permissions(percorso_, fs::perms::owner_all, fs::perm_options::add,
                  errore);
  for (auto i = fs::recursive_directory_iterator(percorso_, errore);
       !errore && i != fs::recursive_directory_iterator();
       i.increment(errore)) {
    // is_directory follows links and so does fs::permissions, so without the second test a link to
    // a directory would change the mode of its target, perhaps outside this tree. The bits are
    // added before the iterator advances, which is when it opens this directory.
    if (i->is_directory(errore) && !i->is_symlink(errore))
      fs::permissions(i->path(), fs::perms::owner_all, fs::perm_options::add,
                      errore);
  }
  fs::remove_all(percorso_, errore);
  if (errore)
    std::fprintf(stderr, "terminale: cannot remove %s: %s\n", percorso_.c_str(),
                 errore.message().c_str());
}

std::string CartellaTemporanea::percorso(std::string_view nome) const {
  return percorso_ + "/" + std::string(nome);
}

void CartellaTemporanea::scrivi(std::string_view nome,
                                std::string_view contenuto) const {
  std::ofstream file(percorso(nome), std::ios::binary | std::ios::trunc);
  file.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
  file.close();
  // One check covers all the steps: a failed open makes the write fail too, and close reports
  // bytes that could not be flushed.
  if (!file) guasto("writing " + percorso(nome));
}

// In one go, at the size the file says it has: the reports of the fault
// tests run to gigabytes.
std::optional<std::string> CartellaTemporanea::leggi(
    std::string_view nome) const {
  Descrittore file(open(percorso(nome).c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.aperto()) return std::nullopt;
  std::string r;
  struct stat info;
  if (fstat(file.fd(), &info) == 0)
    r.resize(static_cast<std::size_t>(info.st_size));
  std::size_t letti = 0;
  for (;;) {
    // A full buffer must grow before reading, as a read of zero bytes returns 0 and would pass for
    // the end of the file. A 10-byte file fills r, grows it to 65546, reads 0 and is cut back to
    // 10.
    if (letti == r.size()) r.resize(r.size() + 65536);
    ssize_t n = read(file.fd(), r.data() + letti, r.size() - letti);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) return std::nullopt;
      r.resize(letti);
      return r;
    }
    letti += static_cast<std::size_t>(n);
  }
}

bool CartellaTemporanea::esiste(std::string_view nome) const {
  std::error_code errore;
  // symlink_status looks at the link itself, so a dangling link still exists.
  return fs::exists(fs::symlink_status(percorso(nome), errore));
}

std::vector<std::string> CartellaTemporanea::elenco() const {
  std::vector<std::string> nomi;
  for (const auto& voce : fs::directory_iterator(percorso_))
    nomi.push_back(voce.path().filename().string());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

std::map<std::string, std::string> CartellaTemporanea::istantanea() const {
  std::map<std::string, std::string> voci;
  struct stat info;
  if (lstat(percorso_.c_str(), &info) == 0)
    voci["."] = std::to_string(info.st_mode & 07777);
  for (const std::string& nome : elenco()) {
    const std::string dove = percorso(nome);
    if (lstat(dove.c_str(), &info) != 0) continue;
    std::string& voce = voci[nome];
    // The whole mode goes in, file type included, in decimal: a regular file with 0644 (0100644 in
    // octal) starts with "33188 ".
    voce = std::to_string(info.st_mode) + " ";
    if (S_ISLNK(info.st_mode)) {
      char destinazione[4096];
      ssize_t n = readlink(dove.c_str(), destinazione, sizeof destinazione);
      if (n > 0) voce.append(destinazione, static_cast<std::size_t>(n));
    } else if (S_ISREG(info.st_mode)) {
      // Read by whoever runs the tests, past the bits under test.
      voce += leggi(nome).value_or("<illeggibile>");
    }
  }
  return voci;
}

}  // namespace terminale
