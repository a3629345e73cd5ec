# 64-bit file offsets on every POSIX system: the target ricerca_grandi_file,
# which the program's libraries link PUBLIC (src/testo), so that the
# program, its tests and its benchmarks call the same functions. Where off_t
# is 32 bits wide by default (32-bit Linux: armhf, i386), open, pread,
# fstat, lseek and ftruncate would otherwise be the calls that fail on a
# file over 2 GiB (fstat with EOVERFLOW); on 64-bit systems the definition
# changes nothing. Windows' calls take 64-bit offsets already.
include_guard(GLOBAL)

add_library(ricerca_grandi_file INTERFACE)
if(NOT WIN32)
  target_compile_definitions(ricerca_grandi_file INTERFACE
    _FILE_OFFSET_BITS=64)
endif()
