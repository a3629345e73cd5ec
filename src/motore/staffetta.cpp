// The report's writes relayed to a thread of their own.
#include "staffetta.h"

#include <system_error>

#include "filo.h"

StaffettaScritture::StaffettaScritture(Destinazione& destinazione,
                                       bool con_filo)
    : destinazione_(destinazione) {
  if (!con_filo) return;
  try {
    // Started in the body, once the members that lavora() uses are initialised.
    filo_ = avvia_filo([this] { lavora(); });
  } catch (const std::system_error&) {
    // No thread (a process limit, say): scrivi() writes in place.
  }
}

StaffettaScritture::~StaffettaScritture() {
  if (!filo_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    attendi(lock);
    // Set under the lock, so that lavora() cannot miss it between testing its condition and going
    // to sleep.
    chiuso_ = true;
  }
  cambiato_.notify_all();
  filo_.join();
}

void StaffettaScritture::attendi(std::unique_lock<std::mutex>& lock) {
  cambiato_.wait(lock, [this] { return !in_corso_; });
}

std::error_code StaffettaScritture::scrivi(const char* dati, std::size_t n) {
  if (!filo_.joinable()) {
    if (!errore_) errore_ = destinazione_.scrivi(dati, n);
    return errore_;
  }
  {
    std::unique_lock lock(mutex_);
    attendi(lock);
    // The error is that of an earlier write; this buffer is not handed over.
    if (errore_) return errore_;
    // Only the pointer is kept: the caller must leave the bytes alone until the next scrivi() or
    // completa() returns.
    dati_ = dati;
    n_ = n;
    in_corso_ = true;
  }
  cambiato_.notify_all();
  return {};
}

std::error_code StaffettaScritture::completa() {
  if (filo_.joinable()) {
    std::unique_lock lock(mutex_);
    attendi(lock);
  }
  if (errore_) return errore_;
  return destinazione_.completa();
}

void StaffettaScritture::lavora() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cambiato_.wait(lock, [this] { return in_corso_ || chiuso_; });
    // A write handed over is done before chiuso_ can end the thread.
    if (!in_corso_) return;
    const char* dati = dati_;
    const std::size_t n = n_;
    // The lock is free during the write; in_corso_, still true, keeps scrivi() from replacing
    // dati_ and n_.
    lock.unlock();
    const std::error_code errore = destinazione_.scrivi(dati, n);
    lock.lock();
    if (errore) errore_ = errore;
    in_corso_ = false;
    cambiato_.notify_all();
  }
}
