// The report's double buffer: the room it reserves, long values escaped as
// if whole, and a failed write remembered.
#include <gtest/gtest.h>

#include <string>

#include "aggiungi_html.h"
#include "buffer_report.h"
#include "destinazione_memoria.h"
#include "report.h"
#include "utf8_valido.h"

namespace {

// Writing more than was reserved stops the program before anything else.
TEST(BufferReportDeathTest, UsingMoreThanReservedStops) {
  EXPECT_DEATH(
      {
        DestinazioneMemoria memoria;
        BufferReport report(memoria);
        report.riserva(10);
        report.usa(11);
      },
      "11 byte scritti nel buffer del report, 10 riservati");
  EXPECT_DEATH(
      {
        DestinazioneMemoria memoria;
        BufferReport report(memoria);
        report.riserva(10);
        report.scrivi("x");
        report.usa(1);
      },
      "riservati");
}

// A value far longer than the report's buffer (a hand-made word) comes
// out as if escaped in one piece, whatever UTF-8 sequence its pieces' ends
// fall into.
TEST(BufferReport, LongValuesComeOutAsIfEscapedWhole) {
  for (std::size_t sfasamento = 0; sfasamento < 4; ++sfasamento) {
    for (const std::string& pezzo : controllo::kPezziUtf8) {
      std::string valore(sfasamento, 'x');
      while (valore.size() < 100000) valore += pezzo;
      DestinazioneMemoria memoria;
      BufferReport report(memoria);
      report.scrivi_valore(valore);
      ASSERT_EQ(report.termina(), std::error_code());
      std::string atteso;
      aggiungi_html(atteso, valore);
      ASSERT_EQ(memoria.testo, atteso)
          << "pezzo " << testing::PrintToString(pezzo) << " sfasamento "
          << sfasamento;
    }
  }
}

// A write that fails is remembered with its cause, and nothing more is
// written after it.
TEST(BufferReport, RemembersAFailedWriteAndItsCause) {
  struct Piena : Destinazione {
    int scritture = 0;
    std::error_code scrivi(const char*, std::size_t) override {
      ++scritture;
      return std::make_error_code(std::errc::no_space_on_device);
    }
  } piena;
  BufferReport report(piena);
  scrivi_testa(report, "x");
  EXPECT_EQ(report.termina(), std::errc::no_space_on_device);
  std::string molto(3 << 20, 'a');
  report.scrivi(molto);
  EXPECT_EQ(report.termina(), std::errc::no_space_on_device);
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(piena.scritture, 1);
}

}  // namespace
