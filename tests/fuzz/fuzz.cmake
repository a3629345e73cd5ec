# Builds the fuzz targets with clang beside the main build (whatever
# compiler that uses) and runs each for a bounded time in the test run.
# Without clang and its libFuzzer runtime the tests are skipped and say why.
set(RICERCA_FUZZ_SECONDI 60 CACHE STRING "Seconds the test run fuzzes for")

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(RICERCA_CLANGXX "${CMAKE_CXX_COMPILER}")
else()
  find_program(RICERCA_CLANGXX NAMES clang++ clang++-14 clang++-15
               clang++-16 clang++-17 clang++-18 clang++-19)
endif()

# clang without its libFuzzer runtime (libclang-rt-dev) cannot build it.
if(RICERCA_CLANGXX AND NOT DEFINED RICERCA_LIBFUZZER AND NOT CMAKE_CROSSCOMPILING)
  set(prova "${CMAKE_CURRENT_BINARY_DIR}/prova_libfuzzer.cpp")
  file(WRITE "${prova}" "#include <cstddef>\n#include <cstdint>\n"
    "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, "
    "std::size_t) { return 0; }\n")
  execute_process(
    COMMAND "${RICERCA_CLANGXX}" -fsanitize=fuzzer,address,undefined
            "${prova}" -o "${CMAKE_CURRENT_BINARY_DIR}/prova_libfuzzer"
    RESULT_VARIABLE esito OUTPUT_QUIET ERROR_QUIET)
  if(esito EQUAL 0)
    set(RICERCA_LIBFUZZER ON CACHE BOOL "clang can build libFuzzer targets")
  else()
    set(RICERCA_LIBFUZZER OFF CACHE BOOL "clang can build libFuzzer targets")
  endif()
endif()

# Two targets from one source: fuzz_ricerca, and fuzz_ricerca_righe_lunghe,
# whose strings files are repeated into lines of 100 KiB (slow to check, so
# kept apart from the rest); and fuzz_editor, the line editor at emulated
# terminals, which needs libvterm (found by tests/CMakeLists.txt): without
# it its test says so and is skipped.
set(RICERCA_FUZZ_BERSAGLI fuzz_ricerca fuzz_ricerca_righe_lunghe)
if(RICERCA_VTERM_INCLUDE AND RICERCA_VTERM_LIBRERIA OR CMAKE_CROSSCOMPILING)
  # A cross build skips every fuzz target below, saying why.
  list(APPEND RICERCA_FUZZ_BERSAGLI fuzz_editor)
elseif(NOT WIN32)
  add_test(NAME fuzz_editor COMMAND sh -c
    "echo 'fuzz_editor saltato: apt-get install libvterm-dev'; exit 77")
  set_tests_properties(fuzz_editor PROPERTIES SKIP_RETURN_CODE 77)
endif()
# Each target's seeds.
set(RICERCA_FUZZ_SEMI_fuzz_ricerca semi)
set(RICERCA_FUZZ_SEMI_fuzz_ricerca_righe_lunghe semi)
set(RICERCA_FUZZ_SEMI_fuzz_editor semi-editor)
if(RICERCA_SANITIZZATORI)
  # The fuzz targets carry their own sanitizers; the plain build runs them.
elseif(CMAKE_CROSSCOMPILING)
  # clang would build them for this machine, not for the target.
  foreach(bersaglio IN LISTS RICERCA_FUZZ_BERSAGLI)
    add_test(NAME ${bersaglio} COMMAND sh -c
      "echo '${bersaglio} saltato: build incrociata per ${CMAKE_SYSTEM_PROCESSOR}; il libFuzzer di Debian (libclang-rt-dev) è solo per la macchina che compila, e la build nativa lo esegue'; exit 77")
    set_tests_properties(${bersaglio} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
elseif(RICERCA_CLANGXX AND RICERCA_LIBFUZZER)
  include(ExternalProject)
  set(cartella "${CMAKE_CURRENT_BINARY_DIR}/fuzz")
  ExternalProject_Add(fuzz_ricerca_clang
    SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}"
    BINARY_DIR "${cartella}"
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${RICERCA_CLANGXX}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DRICERCA_SSE2=${RICERCA_SSE2}
               -DRICERCA_AVVISI_ERRORI=${RICERCA_AVVISI_ERRORI}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  math(EXPR limite "${RICERCA_FUZZ_SECONDI} + 120")
  foreach(bersaglio IN LISTS RICERCA_FUZZ_BERSAGLI)
    # libFuzzer adds what it finds to the first folder; the seeds stay as
    # they are in the repo.
    file(MAKE_DIRECTORY "${cartella}/corpus-${bersaglio}")
    add_test(NAME ${bersaglio}
      COMMAND "${cartella}/${bersaglio}"
              -max_total_time=${RICERCA_FUZZ_SECONDI} -timeout=10
              -rss_limit_mb=2048 -print_final_stats=1
              "-artifact_prefix=${cartella}/${bersaglio}-"
              "${cartella}/corpus-${bersaglio}"
              "${CMAKE_CURRENT_LIST_DIR}/${RICERCA_FUZZ_SEMI_${bersaglio}}")
    set_tests_properties(${bersaglio} PROPERTIES TIMEOUT ${limite})
  endforeach()
else()
  foreach(bersaglio IN LISTS RICERCA_FUZZ_BERSAGLI)
    add_test(NAME ${bersaglio} COMMAND sh -c
      "echo '${bersaglio} saltato: serve clang++ con libFuzzer (apt-get install clang libclang-rt-dev)'; exit 77")
    set_tests_properties(${bersaglio} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
endif()
