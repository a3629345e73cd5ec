# The compiler's warnings for the program, its tests and its benchmarks:
# the target ricerca_avvisi, whose warnings every target that links it gets
# (the library of the program links it PUBLIC, so what is built on it gets
# them too; GoogleTest built from its sources does not).
# -DRICERCA_AVVISI_ERRORI=ON makes each warning an error. CI turns it on in
# every build; it is off by default, so that a compiler of another version,
# with warnings of its own, does not stop a user's build.
include_guard(GLOBAL)

option(RICERCA_AVVISI_ERRORI
  "Make every compiler warning an error (-Werror, /WX)" OFF)

add_library(ricerca_avvisi INTERFACE)
if(MSVC)
  target_compile_options(ricerca_avvisi INTERFACE /W4)
  if(RICERCA_AVVISI_ERRORI)
    target_compile_options(ricerca_avvisi INTERFACE /WX)
  endif()
else()
  # Beyond -Wall -Wextra, only warnings the code is clean of with gcc 12 and
  # clang 14, on x86-64, ARM64 and MinGW: a name that hides another, a
  # conversion that may lose a value, C casts, a cast that drops const,
  # printf formats, #if on an undefined macro (RICERCA_SSE2), fall-through
  # without [[fallthrough]], a function with external linkage nobody
  # declared. Not -Wsign-conversion: every index of a container held in an
  # int would need a cast, in the tests above all, for little.
  target_compile_options(ricerca_avvisi INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast
    -Wcast-qual -Wformat=2 -Wundef -Wimplicit-fallthrough
    -Wnon-virtual-dtor -Woverloaded-virtual)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(ricerca_avvisi INTERFACE
      -Wmissing-declarations -Wduplicated-cond -Wlogical-op)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang's -Wconversion holds -Wsign-conversion, gcc's (in C++) does not.
    target_compile_options(ricerca_avvisi INTERFACE
      -Wmissing-prototypes -Wno-sign-conversion)
  endif()
  if(RICERCA_AVVISI_ERRORI)
    target_compile_options(ricerca_avvisi INTERFACE -Werror)
  endif()
endif()
