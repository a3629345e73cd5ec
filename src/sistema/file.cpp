// The file services, written once over the platform's primitives
// (file_interno.h): reading, exclusive creation, the whole append, the
// replacement in one step, and the temporary file's name.
#include "file.h"

#include <filesystem>
#include <string>

#include "file_interno.h"

namespace {

const PrimitiveFile* in_uso = &kPrimitiveDiSistema;

class CategoriaFile : public std::error_category {
 public:
  const char* name() const noexcept override { return "ricerca.file"; }
  // Plain words for logs and tests: the user's are the commands'.
  std::string message(int valore) const override {
    switch (static_cast<ErroreFile>(valore)) {
      case ErroreFile::non_regolare: return "not a regular file";
      case ErroreFile::cartella: return "is a directory";
      case ErroreFile::protetto: return "write-protected file";
      case ErroreFile::accorciato: return "file cut short while read";
      case ErroreFile::chiuso: return "no file open";
      case ErroreFile::troppi_temporanei: return "too many temporary files";
    }
    return "unknown file error";
  }
};

// Reads exactly n bytes from `posizione`; ErroreFile::accorciato when the
// file ends before them.
std::error_code leggi_per_intero(const Maniglia& file, std::uint64_t posizione,
                                 char* dati, std::size_t n) {
  while (n > 0) {
    std::size_t letti = 0;
    if (auto errore = primitive().leggi_a(file, posizione, dati, n, letti))
      return errore;
    if (letti == 0) return ErroreFile::accorciato;
    dati += letti;
    n -= letti;
    posizione += letti;
  }
  return {};
}

// Writes all n bytes at the file's place, going on after a short write;
// the cause of the failure that stops it, the bytes before it written.
std::error_code scrivi_per_intero(const Maniglia& file, const char* dati,
                                  std::size_t n) {
  while (n > 0) {
    std::size_t scritti = 0;
    if (auto errore = primitive().scrivi_parte(file, dati, n, scritti))
      return errore;
    // Never for a file, and it would not end.
    if (scritti == 0) return std::make_error_code(std::errc::io_error);
    dati += scritti;
    n -= scritti;
  }
  return {};
}

// The appenders' lock while it is held. A failure to lock is let go: a
// file system without locks (ENOLCK, EOPNOTSUPP) still gets the append, in
// one write; only an appender at that very moment could then add a
// missing line end too, an empty line. What is not locked is not unlocked.
class Lucchetto {
 public:
  explicit Lucchetto(const Maniglia& file)
      : file_(file), preso_(!primitive().blocca(file)) {}
  ~Lucchetto() {
    // A failure to unlock is let go: closing the file, next, unlocks it.
    if (preso_) primitive().sblocca(file_);
  }
  Lucchetto(const Lucchetto&) = delete;
  Lucchetto& operator=(const Lucchetto&) = delete;

 private:
  const Maniglia& file_;
  bool preso_;
};

// The line as it goes to a file whose last byte is `ultimo` (none when
// `vuoto`): a last line left open is ended first, with the half of a line
// end it lacks (a file edited by hand may end in a lone CR).
std::string riga_da_aggiungere(std::string_view riga, bool vuoto, char ultimo) {
  const std::string_view a_capo = primitive().a_capo;
  std::string dati;
  dati.reserve(riga.size() + 2 * a_capo.size());
  if (!vuoto && ultimo == '\r')
    dati += '\n';
  else if (!vuoto && ultimo != '\n')
    dati += a_capo;
  dati += riga;
  dati += a_capo;
  return dati;
}

}  // namespace

const PrimitiveFile kPrimitiveDiSistema = {
    .apri_in_lettura = piattaforma::apri_in_lettura,
    .crea_esclusivo = piattaforma::crea_esclusivo,
    .apri_in_aggiunta = piattaforma::apri_in_aggiunta,
    .esamina = piattaforma::esamina,
    .leggi_a = piattaforma::leggi_a,
    .scrivi_parte = piattaforma::scrivi_parte,
    .posiziona = piattaforma::posiziona,
    .sincronizza = piattaforma::sincronizza,
    .tronca = piattaforma::tronca,
    .blocca = piattaforma::blocca,
    .sblocca = piattaforma::sblocca,
    .chiudi = piattaforma::chiudi,
    .protezione = piattaforma::protezione,
    .sostituisci = piattaforma::sostituisci,
    .rimuovi = piattaforma::rimuovi,
    .processo = piattaforma::processo,
    .separatori = piattaforma::kSeparatori,
    .a_capo = piattaforma::kACapo,
};

const PrimitiveFile& primitive() { return *in_uso; }

void sostituisci_primitive(const PrimitiveFile* altre) {
  in_uso = altre != nullptr ? altre : &kPrimitiveDiSistema;
}

const std::error_category& categoria_file() {
  static const CategoriaFile categoria;
  return categoria;
}

std::error_code Maniglia::chiudi() {
  if (!aperta()) return {};
  return primitive().chiudi(std::exchange(valore_, kNessuna));
}

std::error_code FileLettura::apri(const char* nome) {
  Maniglia nuova;
  std::uint64_t dimensione = 0;
  if (auto errore = primitive().apri_in_lettura(nome, nuova)) return errore;
  if (auto errore = primitive().esamina(nuova, dimensione)) return errore;
  maniglia_ = std::move(nuova);
  dimensione_ = dimensione;
  return {};
}

std::error_code FileLettura::leggi(std::uint64_t posizione, char* dati,
                                   std::size_t n) {
  if (!maniglia_.aperta()) return ErroreFile::chiuso;
  return leggi_per_intero(maniglia_, posizione, dati, n);
}

std::error_code crea_file_vuoto(const char* nome) {
  Maniglia file;
  if (auto errore = primitive().crea_esclusivo(nome, file)) return errore;
  return file.chiudi();
}

std::error_code aggiungi_riga(const char* nome, std::string_view riga) {
  const PrimitiveFile& p = primitive();
  Maniglia file;
  std::uint64_t dimensione = 0;
  if (auto errore = p.apri_in_aggiunta(nome, file)) return errore;
  // Not a regular file: refused before the lock, which a device or a pipe
  // may not take.
  if (auto errore = p.esamina(file, dimensione)) return errore;

  // Another appender must not slip in between the look at the last byte
  // and the write: the size counts only under the lock.
  const Lucchetto lucchetto(file);
  if (auto errore = p.esamina(file, dimensione)) return errore;
  char ultimo = 0;
  if (dimensione > 0) {
    if (auto errore = leggi_per_intero(file, dimensione - 1, &ultimo, 1))
      return errore;
  }
  const std::string dati = riga_da_aggiungere(riga, dimensione == 0, ultimo);

  if (auto errore = p.posiziona(file, dimensione)) return errore;
  std::error_code errore = scrivi_per_intero(file, dati.data(), dati.size());
  if (!errore) errore = p.sincronizza(file);
  if (errore) {
    // Cut back whatever part of the line reached the file. Should that
    // fail too, the failure that stopped the line is still the one told:
    // it says why the string is not stored.
    (void)p.tronca(file, dimensione);
    return errore;
  }
  // The line is on disk now; an error from closing (the lock goes with it)
  // cannot undo that.
  return {};
}

FileAtomico::FileAtomico(const char* destinazione)
    : destinazione_(destinazione) {
  const PrimitiveFile& p = primitive();
  // A file its owner made read-only is not ours to replace, though the
  // folder would let a rename do it: refused before anything is written.
  errore_ = p.protezione(destinazione);
  if (errore_) return;
  posto_ = prenota_posto();
  if (posto_ < 0) {
    errore_ = ErroreFile::troppi_temporanei;
    return;
  }
  temporaneo_ =
      nome_temporaneo(destinazione_, p.separatori, p.processo(), posto_);
  // Known to the signal handler before it exists, so that a signal right
  // after its creation still removes it.
  if (!annota_temporaneo(posto_, temporaneo_)) {
    errore_ = std::make_error_code(std::errc::filename_too_long);
    lascia_posto();
    return;
  }
  for (int tentativo = 0; tentativo < 2; ++tentativo) {
    errore_ = p.crea_esclusivo(temporaneo_.c_str(), maniglia_);
    // A leftover of an earlier process that had our id and our place in
    // the table (ended before it could clean up): it is ours to remove.
    // An exclusive creation never follows links.
    if (causa_portabile(errore_) != std::errc::file_exists) break;
    errore_ = p.rimuovi(temporaneo_.c_str());
    if (errore_) break;
  }
  if (errore_) {
    lascia_posto();
    return;
  }
  stato_ = Stato::aperto;
}

// Failures are let go here: the temporary file is dropped whatever was
// written, and one that cannot be removed is a leftover its name tells.
FileAtomico::~FileAtomico() {
  maniglia_.chiudi();
  if (stato_ == Stato::aperto || stato_ == Stato::chiuso)
    (void)primitive().rimuovi(temporaneo_.c_str());
  lascia_posto();
}

void FileAtomico::lascia_posto() {
  if (posto_ >= 0) libera_posto(std::exchange(posto_, -1));
}

// The report is written as the same bytes on every platform (LF line
// ends); browsers read either.
std::error_code FileAtomico::scrivi(const char* dati, std::size_t n) {
  if (stato_ != Stato::aperto) return errore_ ? errore_ : ErroreFile::chiuso;
  return scrivi_per_intero(maniglia_, dati, n);
}

std::error_code FileAtomico::pubblica() {
  if (stato_ != Stato::aperto) return errore_ ? errore_ : ErroreFile::chiuso;
  // On disk before it takes the old report's name, so that a crash or a
  // power cut leaves one report or the other, never an empty one: not
  // every file system orders a rename after the data it names.
  const std::error_code sincronia = primitive().sincronizza(maniglia_);
  stato_ = Stato::chiuso;
  const std::error_code chiusura = maniglia_.chiudi();
  if (sincronia) return sincronia;
  if (chiusura) return chiusura;
  if (auto errore =
          primitive().sostituisci(temporaneo_.c_str(), destinazione_.c_str()))
    return errore;
  stato_ = Stato::pubblicato;
  lascia_posto();
  return {};
}

std::error_code percorso_assoluto(const std::string& nome,
                                  std::string& assoluto) {
  // UTF-8 both ways, whatever the platform's own encoding of paths.
  std::error_code errore;
  const std::filesystem::path percorso = std::filesystem::absolute(
      std::filesystem::path(std::u8string(nome.begin(), nome.end())), errore);
  if (errore) return errore;
  const std::u8string testo = percorso.u8string();
  assoluto.assign(testo.begin(), testo.end());
  return {};
}

std::string nome_temporaneo(std::string_view destinazione,
                            std::string_view separatori, std::uint64_t processo,
                            int posto) {
  const std::size_t taglio = destinazione.find_last_of(separatori);
  const std::size_t nome = taglio == std::string_view::npos ? 0 : taglio + 1;
  std::string temporaneo(destinazione.substr(0, nome));
  temporaneo += '.';
  temporaneo += destinazione.substr(nome);
  temporaneo += ".tmp-";
  temporaneo += std::to_string(processo);
  if (posto > 0) {
    temporaneo += '-';
    temporaneo += std::to_string(posto);
  }
  return temporaneo;
}
