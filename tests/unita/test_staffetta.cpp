// The report written on a thread of its own: the same bytes in the same
// order as when written in place, each buffer left alone while it is being
// written, and a failed write ending the writing.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "buffer_report.h"
#include "destinazione_memoria.h"
#include "staffetta.h"

namespace {

// Writes slowly, and notes when the bytes it was given change while it
// reads them: the report may refill a buffer only once it is written.
struct Lenta : Destinazione {
  std::string testo;
  int cambiati = 0;
  int scritture = 0;
  int fallisce = -1;  // the write (from 0) that fails; none if negative
  std::error_code scrivi(const char* dati, std::size_t n) override {
    const std::string prima(dati, n);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (std::string_view(dati, n) != prima) ++cambiati;
    if (scritture++ == fallisce)
      return std::make_error_code(std::errc::no_space_on_device);
    testo += prima;
    return {};
  }
};

// A mix of markup and values, some far longer than the report's buffers,
// about 12 MiB in all.
void scrivi_di_tutto(BufferReport& report) {
  std::mt19937 caso(7);
  for (int i = 0; report.ok() && i < 3000; ++i) {
    std::string pezzo(1 + caso() % 6000, static_cast<char>('a' + i % 26));
    if (i % 500 == 0) pezzo.assign(3 << 20 >> (i % 3), 'M');
    if (i % 2 == 0)
      report.scrivi(pezzo);
    else
      report.scrivi_valore(pezzo + "<&>" + "\xC3\xA8");
  }
}

std::string scritto_sul_posto() {
  DestinazioneMemoria memoria;
  BufferReport report(memoria);
  scrivi_di_tutto(report);
  EXPECT_EQ(report.termina(), std::error_code());
  return memoria.testo;
}

TEST(StaffettaScritture, SameBytesInOrderAndNoBufferRefilledEarly) {
  Lenta lenta;
  {
    StaffettaScritture staffetta(lenta);
    BufferReport report(staffetta);
    scrivi_di_tutto(report);
    ASSERT_EQ(report.termina(), std::error_code());
  }
  EXPECT_GT(lenta.scritture, 10);
  EXPECT_EQ(lenta.cambiati, 0);
  EXPECT_TRUE(lenta.testo == scritto_sul_posto());
}

TEST(StaffettaScritture, FailedWriteIsTheLastTried) {
  Lenta lenta;
  lenta.fallisce = 2;
  {
    StaffettaScritture staffetta(lenta);
    BufferReport report(staffetta);
    scrivi_di_tutto(report);
    EXPECT_EQ(report.termina(), std::errc::no_space_on_device);
    EXPECT_FALSE(report.ok());
  }
  EXPECT_EQ(lenta.scritture, 3);
  EXPECT_EQ(lenta.cambiati, 0);
  const std::string intero = scritto_sul_posto();
  ASSERT_GT(lenta.testo.size(), 0u);
  EXPECT_TRUE(intero.compare(0, lenta.testo.size(), lenta.testo) == 0);
}

// A report dropped halfway (an error elsewhere) waits for the write of its
// buffer before freeing it.
TEST(StaffettaScritture, ReportDroppedMidWriteWaitsForIt) {
  Lenta lenta;
  {
    StaffettaScritture staffetta(lenta);
    BufferReport report(staffetta);
    report.scrivi(std::string(3 << 19, 'x'));  // one buffer handed over
  }
  EXPECT_EQ(lenta.cambiati, 0);
  EXPECT_EQ(lenta.scritture, 1);
  EXPECT_EQ(lenta.testo.find_first_not_of('x'), std::string::npos);
}

}  // namespace
