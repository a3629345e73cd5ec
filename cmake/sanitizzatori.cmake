# A build in which every test also looks for memory errors, leaks and
# undefined behaviour: cmake -S . -B build-san -DRICERCA_SANITIZZATORI=ON
# The flags are the target ricerca_sanitizzatori's, empty in other builds;
# the program's libraries link it PUBLIC (src/testo), so the program, its
# tests and its benchmarks are all built and linked with the sanitizers.
# GoogleTest built from its sources is not: the sanitizers need their
# runtime linked into each program, not every object instrumented.
include_guard(GLOBAL)

option(RICERCA_SANITIZZATORI
  "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(ricerca_sanitizzatori INTERFACE)
if(RICERCA_SANITIZZATORI)
  if(MSVC)
    message(FATAL_ERROR "RICERCA_SANITIZZATORI: only for gcc and clang")
  endif()
  # Any finding stops the program, so a test cannot pass over it. -O1, as
  # the sanitizers advise: quick to build and to run, and stacks that read.
  target_compile_options(ricerca_sanitizzatori INTERFACE
    -O1 -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  target_link_options(ricerca_sanitizzatori INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
