# The program hardened as Debian hardens its packages (dpkg-buildflags with
# hardening=+all, as Debian 13 sets it): the flags of the target
# ricerca_protezioni, which the program's libraries link PUBLIC
# (src/testo), so that the program, and the tests and benchmarks built on
# the same libraries, run the code the package ships:
#   Linux (gcc, clang)  -fstack-protector-strong, -fstack-clash-protection,
#                       -fcf-protection (x86-64) or -mbranch-protection=
#                       standard (ARM64, but not in a cross build: see
#                       below), PIE, -z relro -z now, and
#                       -D_FORTIFY_SOURCE=3 (2 where the C library or the
#                       compiler has no level 3) in the optimised builds
#   MinGW-w64           -fstack-protector-strong and -D_FORTIFY_SOURCE=2
#                       (both through libssp, linked in), ASLR with 64-bit
#                       addresses and no execution of data (--dynamicbase,
#                       --nxcompat, --high-entropy-va)
#   MSVC                its defaults (/GS, /DYNAMICBASE, /NXCOMPAT,
#                       /HIGHENTROPYVA)
# Each flag is tried first; one the compiler refuses is left out and named.
# _FORTIFY_SOURCE needs optimisation (no -O, no checks: glibc warns), and is
# left out of the sanitizer builds: its checked copies of memcpy and the
# like are calls AddressSanitizer does not watch.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

add_library(ricerca_protezioni INTERFACE)
if(MSVC OR NOT (CMAKE_SYSTEM_NAME STREQUAL "Linux" OR MINGW))
  return()
endif()

set(ricerca_protezioni_prese "")
set(ricerca_protezioni_mancanti "")

# ricerca_protezione(COMPILA|COLLEGA FLAG): FLAG on the compiles, or on the
# links, of what links ricerca_protezioni, if the compiler or the linker
# takes it.
function(ricerca_protezione dove opzione)
  string(MAKE_C_IDENTIFIER "RICERCA_${dove}${opzione}" variabile)
  if(dove STREQUAL "COMPILA")
    check_cxx_compiler_flag("${opzione}" ${variabile})
  else()
    check_linker_flag(CXX "${opzione}" ${variabile})
  endif()
  if(NOT ${variabile})
    list(APPEND ricerca_protezioni_mancanti "${opzione}")
  elseif(dove STREQUAL "COMPILA")
    target_compile_options(ricerca_protezioni INTERFACE "${opzione}")
    list(APPEND ricerca_protezioni_prese "${opzione}")
  else()
    target_link_options(ricerca_protezioni INTERFACE "${opzione}")
    list(APPEND ricerca_protezioni_prese "${opzione}")
  endif()
  set(ricerca_protezioni_prese "${ricerca_protezioni_prese}" PARENT_SCOPE)
  set(ricerca_protezioni_mancanti "${ricerca_protezioni_mancanti}"
      PARENT_SCOPE)
endfunction()

ricerca_protezione(COMPILA -fstack-protector-strong)
if(MINGW)
  # MinGW's stack protector and checked functions are libssp's; the
  # compiler links it only for a link given the flag itself.
  if(RICERCA_COMPILA_fstack_protector_strong)
    target_link_libraries(ricerca_protezioni INTERFACE ssp)
  endif()
  ricerca_protezione(COLLEGA
    LINKER:--dynamicbase,--nxcompat,--high-entropy-va)
else()
  ricerca_protezione(COMPILA -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    ricerca_protezione(COMPILA -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$"
         AND NOT CMAKE_CROSSCOMPILING)
    # Not in a cross build, whose tests run under qemu-user: its default
    # emulation of pointer authentication makes code full of calls some 40
    # times slower, and the tests of the program's timing fail.
    ricerca_protezione(COMPILA -mbranch-protection=standard)
  endif()
  # Debian's gcc and clang make PIE already; said here for those that do not.
  ricerca_protezione(COMPILA -fPIE)
  ricerca_protezione(COLLEGA -pie)
  ricerca_protezione(COLLEGA LINKER:-z,relro,-z,now)
endif()

# The highest level of _FORTIFY_SOURCE the C library takes from this
# compiler: glibc turns 3 into 2 for a compiler without
# __builtin_dynamic_object_size (gcc before 12), MinGW-w64 stops at 2. The
# test calls a checked function, so that it also links its check (MinGW's
# is in libssp, which -fstack-protector-strong links in).
set(ricerca_fortify_prova [=[
#include <cstdio>
#include <cstring>
#if defined(__USE_FORTIFY_LEVEL)
#  define LIVELLO __USE_FORTIFY_LEVEL
#elif defined(__MINGW_FORTIFY_LEVEL)
#  define LIVELLO __MINGW_FORTIFY_LEVEL
#else
#  define LIVELLO 0
#endif
#if LIVELLO < RICERCA_LIVELLO
#  error the C library does not take this level of _FORTIFY_SOURCE
#endif
int main(int argc, char** argv) {
  char copia[16];
  std::strcpy(copia, argc > 1 ? argv[1] : "x");
  std::puts(copia);
  return 0;
}
]=])
set(RICERCA_FORTIFY 0)
if(NOT RICERCA_SANITIZZATORI)
  foreach(livello 3 2)
    set(CMAKE_REQUIRED_FLAGS "-O2 -fstack-protector-strong -U_FORTIFY_SOURCE \
-D_FORTIFY_SOURCE=${livello} -DRICERCA_LIVELLO=${livello}")
    check_cxx_source_compiles("${ricerca_fortify_prova}"
      RICERCA_FORTIFY_${livello})
    unset(CMAKE_REQUIRED_FLAGS)
    if(RICERCA_FORTIFY_${livello})
      set(RICERCA_FORTIFY ${livello})
      break()
    endif()
  endforeach()
endif()
if(RICERCA_FORTIFY)
  # -U first: some compilers (Ubuntu's) set a level of their own.
  set(ottimizzata "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(ricerca_protezioni INTERFACE
    "$<${ottimizzata}:-U_FORTIFY_SOURCE>"
    "$<${ottimizzata}:-D_FORTIFY_SOURCE=${RICERCA_FORTIFY}>")
  list(APPEND ricerca_protezioni_prese
       "-D_FORTIFY_SOURCE=${RICERCA_FORTIFY} (optimised builds)")
elseif(NOT RICERCA_SANITIZZATORI)
  list(APPEND ricerca_protezioni_mancanti -D_FORTIFY_SOURCE)
endif()

list(JOIN ricerca_protezioni_prese " " ricerca_elenco)
message(STATUS "Hardening: ${ricerca_elenco}")
if(ricerca_protezioni_mancanti)
  list(JOIN ricerca_protezioni_mancanti " " ricerca_elenco)
  message(STATUS "Hardening the compiler does not take: ${ricerca_elenco}")
endif()
if(RICERCA_SANITIZZATORI)
  message(STATUS "Hardening: no _FORTIFY_SOURCE with the sanitizers")
endif()
