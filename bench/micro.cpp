// Microbenchmarks of the word scan and of the report's content listing, in
// bytes of the strings file per second: fed from memory in blocks, and
// (the _file ones) read from the file through the block reader, as a
// search does. The data is the file named by the environment variable
// RICERCA_DATI, or 64 MiB made by the generator.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "blocchi.h"
#include "elenco.h"
#include "file.h"
#include "generatore.h"
#include "report.h"
#include "scansione.h"

namespace {

constexpr std::size_t kBlocco = LettoreBlocchi::kBlocco;

const std::string& dati() {
  static const std::string d = [] {
    if (const char* file = std::getenv("RICERCA_DATI")) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
    }
    return GeneratoreStringhe::file_intero(kDizionario, 64u << 20);
  }();
  return d;
}

// The data as a file: RICERCA_DATI, or the generated data written to a
// temporary file, removed at the end.
class FileDati {
 public:
  FileDati() {
    if (const char* file = std::getenv("RICERCA_DATI")) {
      percorso_ = file;
      return;
    }
    percorso_ = (std::filesystem::temp_directory_path() /
                 ("micro_ricerca-" + std::to_string(::getpid())))
                    .string();
    temporaneo_ = true;
    std::ofstream f(percorso_, std::ios::binary | std::ios::trunc);
    f << dati();
  }
  ~FileDati() {
    if (temporaneo_) std::remove(percorso_.c_str());
  }
  // The file opened, or false after telling `stato` why not.
  bool apri(FileLettura& file, benchmark::State& stato) const {
    if (auto errore = file.apri(percorso_.c_str())) {
      stato.SkipWithError(("apertura: " + errore.message()).c_str());
      return false;
    }
    return true;
  }

 private:
  std::string percorso_;
  bool temporaneo_ = false;
};

const FileDati& file_dati() {
  static const FileDati f;
  return f;
}

// Throws the report away, as fast as possible, counting its bytes.
struct Scarico : Destinazione {
  std::uint64_t byte = 0;
  std::error_code scrivi(const char*, std::size_t n) override {
    byte += n;
    return {};
  }
};

void scansione(benchmark::State& stato, const char* testo) {
  const std::string& d = dati();
  std::uint64_t trovate = 0;
  for (auto _ : stato) {
    Scansione s(testo, [&trovate](const ParolaTrovata& parola) {
      trovate += parola.lunghezza;
    });
    for (std::size_t i = 0; i < d.size(); i += kBlocco)
      s.blocco(d.data() + i, std::min(kBlocco, d.size() - i));
    s.nessun_altro_blocco();
    benchmark::DoNotOptimize(s.esatte() + s.sottostringhe());
    stato.counters["esatte"] = static_cast<double>(s.esatte());
    stato.counters["sottostringhe"] = static_cast<double>(s.sottostringhe());
  }
  benchmark::DoNotOptimize(trovate);
  stato.SetBytesProcessed(static_cast<std::int64_t>(stato.iterations()) *
                          static_cast<std::int64_t>(d.size()));
}

void elenco(benchmark::State& stato) {
  const std::string& d = dati();
  std::uint64_t scritti = 0;
  for (auto _ : stato) {
    Scarico scarico;
    BufferReport report(scarico);
    ElencoContenuto e(report);
    // The listing takes the whole file as one run of blocks, as the file
    // copy feeds it (the bytes a block leaves are fed again).
    std::size_t i = 0;
    while (i < d.size()) {
      std::size_t n = std::min(kBlocco, d.size() - i);
      bool ultimo = i + n == d.size();
      i += e.blocco(d.data() + i, n, ultimo);
      if (ultimo) break;
    }
    report.termina();
    scritti = scarico.byte;
  }
  stato.counters["report_byte"] = static_cast<double>(scritti);
  stato.SetBytesProcessed(static_cast<std::int64_t>(stato.iterations()) *
                          static_cast<std::int64_t>(d.size()));
}

void scansione_file(benchmark::State& stato, const char* testo) {
  FileLettura file;
  if (!file_dati().apri(file, stato)) return;
  std::uint64_t trovate = 0;
  for (auto _ : stato) {
    Scansione s(testo, [&trovate](const ParolaTrovata& parola) {
      trovate += parola.lunghezza;
    });
    SorgenteFile stringhe(file);
    if (auto errore = scansiona_file(s, stringhe, file.dimensione())) {
      stato.SkipWithError(("lettura: " + errore.message()).c_str());
      return;
    }
    benchmark::DoNotOptimize(s.esatte() + s.sottostringhe());
  }
  benchmark::DoNotOptimize(trovate);
  stato.SetBytesProcessed(static_cast<std::int64_t>(stato.iterations()) *
                          static_cast<std::int64_t>(file.dimensione()));
}

void elenco_file(benchmark::State& stato) {
  FileLettura file;
  if (!file_dati().apri(file, stato)) return;
  for (auto _ : stato) {
    Scarico scarico;
    BufferReport report(scarico);
    SorgenteFile stringhe(file);
    if (auto errore = copia_contenuto(report, stringhe, file.dimensione())) {
      stato.SkipWithError(("lettura: " + errore.message()).c_str());
      return;
    }
    report.termina();
    benchmark::DoNotOptimize(scarico.byte);
  }
  stato.SetBytesProcessed(static_cast<std::int64_t>(stato.iterations()) *
                          static_cast<std::int64_t>(file.dimensione()));
}

}  // namespace

BENCHMARK_CAPTURE(scansione, rara, kParolaRara)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scansione, comune, "are")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scansione, assente, "sottostringa")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(elenco)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scansione_file, rara, kParolaRara)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scansione_file, comune, "are")->Unit(benchmark::kMillisecond);
BENCHMARK(elenco_file)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
