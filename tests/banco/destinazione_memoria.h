// A destination that keeps the report's bytes in memory, for the tests.
#pragma once

#include <cstddef>
#include <string>

#include "buffer_report.h"

class DestinazioneMemoria : public DestinazioneReport {
 public:
  std::error_code scrivi(const char* dati, std::size_t n) override {
    testo.append(dati, n);
    return {};
  }
  std::error_code pubblica() override {
    pubblicato = true;
    return {};
  }
  std::string testo;
  bool pubblicato = false;
};
