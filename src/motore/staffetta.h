// A relay of the report's writes: the buffers handed on to a thread of its
// own, which writes them to the real destination.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "buffer_report.h"

// Passes the report's buffers on to another destination from a thread of
// its own, so that the next buffer is filled while the last is written: on
// a large report the system's copy of the bytes costs as much as making
// them. One write at a time is under way; scrivi() waits for the one
// before. Where no thread can be started, it writes on the caller's.
class StaffettaScritture : public Destinazione {
 public:
  // With `con_filo` false it writes on the caller's thread, as where no
  // thread can be started: the tests that run many small searches.
  explicit StaffettaScritture(Destinazione& destinazione, bool con_filo = true);
  // Waits for the write under way.
  ~StaffettaScritture() override;
  StaffettaScritture(const StaffettaScritture&) = delete;
  StaffettaScritture& operator=(const StaffettaScritture&) = delete;

  // Once a write has failed, the ones after it are not attempted.
  std::error_code scrivi(const char* dati, std::size_t n) override;
  std::error_code completa() override;

 private:
  void lavora();
  // Waits until no write is under way; the lock is held.
  void attendi(std::unique_lock<std::mutex>& lock);

  Destinazione& destinazione_;
  std::mutex mutex_;
  std::condition_variable cambiato_;
  const char* dati_ = nullptr;
  std::size_t n_ = 0;
  bool in_corso_ = false;   // dati_ is handed over and not yet written
  std::error_code errore_;  // of the write that failed
  bool chiuso_ = false;     // the thread must end
  std::thread filo_;
};
