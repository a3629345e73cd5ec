// Temporary directories of the end-to-end tests, removed with everything
// in them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminale {

// Where temporary directories go: $TMPDIR, or /tmp.
std::string cartella_base();

// A directory made with mkdtemp and removed with everything in it (even
// entries whose permissions a test took away) when the object goes.
class CartellaTemporanea {
 public:
  CartellaTemporanea();
  ~CartellaTemporanea();
  CartellaTemporanea(const CartellaTemporanea&) = delete;
  CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

  // Absolute path, with no symbolic links in it.
  const std::string& percorso() const { return percorso_; }
  std::string percorso(std::string_view nome) const;

  void scrivi(std::string_view nome, std::string_view contenuto) const;
  // The whole content, or nothing when the file cannot be read.
  std::optional<std::string> leggi(std::string_view nome) const;
  bool esiste(std::string_view nome) const;
  // Names of every entry, hidden ones included, sorted.
  std::vector<std::string> elenco() const;
  // The directory's permission bits, and every entry's mode and content
  // (a link's target): equal snapshots mean nothing at all changed.
  std::map<std::string, std::string> istantanea() const;

 private:
  std::string percorso_;
};

}  // namespace terminale
