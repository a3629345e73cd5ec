# Cross build for 64-bit ARM Linux with Debian's cross compiler (package
# g++-aarch64-linux-gnu):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The tests run under qemu-user (package qemu-user-static): CTest starts the
# test programs through it, and the programs they start themselves go
# through the kernel's binfmt_misc (package binfmt-support, see PACKAGING.md).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(RICERCA_ARM64 aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${RICERCA_ARM64}-gcc)
set(CMAKE_CXX_COMPILER ${RICERCA_ARM64}-g++)

# Where Debian puts the ARM64 C and C++ libraries and their loader.
set(RICERCA_ARM64_RADICE /usr/${RICERCA_ARM64})
set(CMAKE_FIND_ROOT_PATH ${RICERCA_ARM64_RADICE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest, and the listing of each test program's tests at build time, run
# ARM64 programs through qemu, with the ARM64 libraries.
find_program(RICERCA_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(RICERCA_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${RICERCA_QEMU_AARCH64} -L ${RICERCA_ARM64_RADICE})
endif()
