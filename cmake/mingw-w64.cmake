# Cross build for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RICERCA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RICERCA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RICERCA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${RICERCA_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RICERCA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, so that ricerca.exe needs only the DLLs of Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
