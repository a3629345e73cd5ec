# Whether the word scan and the report's listing use the processor's SSE2
# instructions or only the plain code, the code every other processor runs.
# ON by default where the compiler targets SSE2 (x86-64, 32-bit x86 built
# for it); OFF elsewhere, aarch64 included. -DRICERCA_SSE2=OFF builds the
# plain code on x86 too, so that it can be tested where it is not the default.
# Sets RICERCA_SSE2_DEFINIZIONE, the compile definition that tells the
# sources (src/motore/vettoriale.h) which code to build.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

# The same test src/motore/vettoriale.h makes when the build does not say.
check_cxx_source_compiles([=[
#if !defined(__SSE2__) && !defined(_M_X64)
#error the compiler does not target SSE2
#endif
int main() { return 0; }
]=] RICERCA_PROCESSORE_SSE2)

if(RICERCA_PROCESSORE_SSE2)
  set(ricerca_sse2_predefinito ON)
else()
  set(ricerca_sse2_predefinito OFF)
endif()
option(RICERCA_SSE2
  "Use SSE2 in the word scan and the report's listing (OFF: plain code only)"
  ${ricerca_sse2_predefinito})

if(RICERCA_SSE2 AND NOT RICERCA_PROCESSORE_SSE2)
  message(FATAL_ERROR "RICERCA_SSE2=ON, but ${CMAKE_CXX_COMPILER} does not "
    "target SSE2 (processor: ${CMAKE_SYSTEM_PROCESSOR}); configure with "
    "-DRICERCA_SSE2=OFF")
endif()
if(RICERCA_SSE2)
  set(RICERCA_SSE2_DEFINIZIONE RICERCA_SSE2=1)
else()
  set(RICERCA_SSE2_DEFINIZIONE RICERCA_SSE2=0)
endif()
message(STATUS "RICERCA_SSE2: ${RICERCA_SSE2}")
