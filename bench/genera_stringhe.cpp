// genera_stringhe FILE MIB: writes a strings file of about MIB mebibytes
// for the benchmark, the same bytes every time.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "generatore.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: genera_stringhe FILE MIB\n");
    return 2;
  }
  try {
    std::uint64_t dimensione = std::strtoull(argv[2], nullptr, 10) << 20;
    GeneratoreStringhe generatore(kDizionario, dimensione);
    // Closed on every way out; on the way that succeeds, by hand, so that a
    // failing close is told.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(argv[1], "wb"),
                                                      &std::fclose);
    if (!f) {
      std::perror(argv[1]);
      return 1;
    }
    std::string blocco;
    bool altro;
    do {
      blocco.clear();
      altro = generatore.riempi(blocco, 1 << 20);
      if (std::fwrite(blocco.data(), 1, blocco.size(), f.get()) !=
          blocco.size()) {
        std::perror(argv[1]);
        return 1;
      }
    } while (altro);
    if (std::fclose(f.release()) != 0) {
      std::perror(argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "genera_stringhe: %s\n", e.what());
    return 1;
  }
  return 0;
}
