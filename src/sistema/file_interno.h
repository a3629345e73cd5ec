// What the file services' shared code (file.cpp) and the platform files
// share and no command needs: the system's primitives the shared code is
// written over, the temporary file's name and the table of temporary files
// that the clean-up after a signal removes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "file.h"

// The few calls in which the platforms differ; file.cpp holds every
// algorithm over them. Each gives the system's cause of a failure (or the
// program's own, as ErroreFile). They are function pointers so that a test
// can put failing ones in their place (sostituisci_primitive).
struct PrimitiveFile {
  // Open for reading, shared with writers; never waits (a FIFO).
  std::error_code (*apri_in_lettura)(const char* nome, Maniglia& file);
  // Created for writing; std::errc::file_exists (as causa_portabile tells
  // it) when the name is taken.
  std::error_code (*crea_esclusivo)(const char* nome, Maniglia& file);
  // Open for reading and appending, created if missing.
  std::error_code (*apri_in_aggiunta)(const char* nome, Maniglia& file);
  // The size of an open file; ErroreFile::cartella or non_regolare unless
  // it is a regular file.
  std::error_code (*esamina)(const Maniglia& file, std::uint64_t& dimensione);
  // One read of up to n bytes at `posizione`; `letti` 0 at the end.
  std::error_code (*leggi_a)(const Maniglia& file, std::uint64_t posizione,
                             char* dati, std::size_t n, std::size_t& letti);
  // One write of up to n bytes at the file's place; `scritti` may be less.
  std::error_code (*scrivi_parte)(const Maniglia& file, const char* dati,
                                  std::size_t n, std::size_t& scritti);
  // Moves the place of the next write (kept at the end when appending).
  std::error_code (*posiziona)(const Maniglia& file, std::uint64_t posizione);
  // The file's data on disk.
  std::error_code (*sincronizza)(const Maniglia& file);
  std::error_code (*tronca)(const Maniglia& file, std::uint64_t dimensione);
  // An exclusive lock that appenders take, waited for; sblocca is called
  // only after blocca succeeded.
  std::error_code (*blocca)(const Maniglia& file);
  void (*sblocca)(const Maniglia& file);
  std::error_code (*chiudi)(std::intptr_t valore);
  // ErroreFile::protetto when a regular file at `destinazione` is one its
  // owner made read-only; the cause when it may not be written otherwise.
  std::error_code (*protezione)(const char* destinazione);
  // Renames `da` over `a`, replacing a file (or a link) already there.
  std::error_code (*sostituisci)(const char* da, const char* a);
  std::error_code (*rimuovi)(const char* nome);
  std::uint64_t (*processo)();
  // The characters that end a folder's part of a path.
  const char* separatori;
  // What ends a line of the strings file.
  const char* a_capo;
};

// The platform's own, in its file; kPrimitiveDiSistema lists them.
namespace piattaforma {
std::error_code apri_in_lettura(const char* nome, Maniglia& file);
std::error_code crea_esclusivo(const char* nome, Maniglia& file);
std::error_code apri_in_aggiunta(const char* nome, Maniglia& file);
std::error_code esamina(const Maniglia& file, std::uint64_t& dimensione);
std::error_code leggi_a(const Maniglia& file, std::uint64_t posizione,
                        char* dati, std::size_t n, std::size_t& letti);
std::error_code scrivi_parte(const Maniglia& file, const char* dati,
                             std::size_t n, std::size_t& scritti);
std::error_code posiziona(const Maniglia& file, std::uint64_t posizione);
std::error_code sincronizza(const Maniglia& file);
std::error_code tronca(const Maniglia& file, std::uint64_t dimensione);
std::error_code blocca(const Maniglia& file);
void sblocca(const Maniglia& file);
std::error_code chiudi(std::intptr_t valore);
std::error_code protezione(const char* destinazione);
std::error_code sostituisci(const char* da, const char* a);
std::error_code rimuovi(const char* nome);
std::uint64_t processo();
extern const char kSeparatori[];
extern const char kACapo[];
}  // namespace piattaforma

extern const PrimitiveFile kPrimitiveDiSistema;
// The primitives the file services call now.
const PrimitiveFile& primitive();
// Puts `altre` in the place of the system's until it is called again
// (nullptr: the system's again). For tests; never while a file is open.
void sostituisci_primitive(const PrimitiveFile* altre);

// The table of temporary files the clean-up after a signal removes, kept
// by each platform in its own characters: a free slot taken (-1 when none
// is free); the path written in it, false when too long for it; the slot
// given back.
int prenota_posto();
bool annota_temporaneo(int posto, const std::string& percorso);
void libera_posto(int posto);

// The temporary file of a replacement of `destinazione`: in the same
// folder, hidden, named after it and the process (".x.html.tmp-PID"), and
// for any slot of the table but the first after that slot too ("-1"), so
// that objects alive at once never share a name.
std::string nome_temporaneo(std::string_view destinazione,
                            std::string_view separatori, std::uint64_t processo,
                            int posto);

// The temporary files a signal's clean-up must remove, in a fixed table of
// kPosti paths of up to kLunghezza characters with their terminator:
// the handler allocates nothing and touches only lock-free atomics and
// paths no one writes meanwhile. An object takes a slot when it is made,
// writes its path there while the slot is only taken, and makes it
// pending; the clean-up takes a pending slot for itself while it removes
// the file, then leaves it pending again; the object gives it back when it
// publishes or goes. The clean-up may run on another thread (Windows'
// console handler): it never waits, and an object giving back a slot waits
// for it only for the length of one removal.
template <typename Carattere, std::size_t kLunghezza, int kPosti>
class TemporaneiPendenti {
 public:
  // A free slot, now taken; -1 when every slot is taken.
  int prenota() {
    for (int i = 0; i < kPosti; ++i) {
      int atteso = kLibero;
      if (posti_[i].stato.compare_exchange_strong(atteso, kPreso)) return i;
    }
    return -1;
  }

  // Writes the path of a taken slot and makes it pending; false, the slot
  // still taken, when the path with its terminator does not fit.
  bool attiva(int posto, const Carattere* percorso, std::size_t n) {
    if (n >= kLunghezza) return false;
    Posto& p = posti_[posto];
    for (std::size_t i = 0; i < n; ++i) p.percorso[i] = percorso[i];
    p.percorso[n] = Carattere{};
    p.stato.store(kPendente);
    return true;
  }

  // Gives a taken or pending slot back, once no clean-up is removing its
  // file.
  void libera(int posto) {
    std::atomic<int>& stato = posti_[posto].stato;
    for (;;) {
      int atteso = stato.load();
      if (atteso != kInRimozione &&
          stato.compare_exchange_weak(atteso, kLibero))
        return;
    }
  }

  // Removes the file of every pending slot with `rimuovi(percorso)`.
  // Async-signal-safe if `rimuovi` is.
  template <typename Rimuovi>
  void rimuovi_pendenti(Rimuovi rimuovi) {
    for (Posto& p : posti_) {
      int atteso = kPendente;
      if (!p.stato.compare_exchange_strong(atteso, kInRimozione)) continue;
      rimuovi(p.percorso);
      p.stato.store(kPendente);
    }
  }

 private:
  static_assert(std::atomic<int>::is_always_lock_free,
                "a signal handler may only use lock-free atomics");
  enum : int { kLibero, kPreso, kPendente, kInRimozione };
  struct Posto {
    std::atomic<int> stato{kLibero};
    Carattere percorso[kLunghezza]{};
  };
  Posto posti_[kPosti];
};
