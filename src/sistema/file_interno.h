// What the file services' platform files share and no command needs: the
// system's causes made portable, the temporary file's name and the table
// of temporary files that the clean-up after a signal removes.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The portable cause of a failure the system reported, when the platform
// knows one: each platform file maps its own codes, and file.cpp has the
// words for the causes (causa_in_italiano).
std::optional<std::errc> causa_portabile(std::error_code errore);

// A disk quota exceeded, which std::errc has no name for: EDQUOT where the
// C library has it, else a value no errno takes.
#ifdef EDQUOT
inline constexpr std::errc kQuotaSuperata = static_cast<std::errc>(EDQUOT);
#else
inline constexpr std::errc kQuotaSuperata = static_cast<std::errc>(-1);
#endif

// The temporary file of a replacement of `destinazione`: in the same
// folder, hidden, named after it and the process (".x.html.tmp-PID"), and
// for any slot of the table but the first after that slot too ("-1"), so
// that objects alive at once never share a name. `separatori` are the
// characters that end a folder's part of a path.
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
