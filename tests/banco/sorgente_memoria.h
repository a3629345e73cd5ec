// The strings file's bytes in memory, for the tests: reads of the sizes a
// test chooses, and a read that fails where a test plants it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "blocchi.h"
#include "file.h"

class SorgenteMemoria : public Sorgente {
 public:
  // How many bytes a read from `posizione` gives of the n asked (1 to n).
  using Quanti =
      std::function<std::size_t(std::uint64_t posizione, std::size_t n)>;

  explicit SorgenteMemoria(std::string contenuto, Quanti quanti = {})
      : contenuto_(std::move(contenuto)), quanti_(std::move(quanti)) {}

  std::uint64_t dimensione() const override { return contenuto_.size(); }
  std::error_code leggi(std::uint64_t posizione, char* dati, std::size_t n,
                        std::size_t& letti) override {
    letti = 0;
    if (letture_++ == lettura_che_fallisce) return errore;
    if (posizione > contenuto_.size() || n > contenuto_.size() - posizione)
      return ErroreFile::accorciato;
    if (n == 0) return {};
    letti = quanti_ ? quanti_(posizione, n) : n;
    std::memcpy(dati, contenuto_.data() + posizione, letti);
    return {};
  }

  // The read, counted from 0, that fails with `errore` (none: -1).
  int lettura_che_fallisce = -1;
  std::error_code errore = std::make_error_code(std::errc::io_error);
  int letture() const { return letture_; }

 private:
  std::string contenuto_;
  Quanti quanti_;
  int letture_ = 0;
};
