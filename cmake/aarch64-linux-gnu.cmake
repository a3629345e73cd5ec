# Cross build for 64-bit ARM Linux with Debian's cross compiler (package
# g++-aarch64-linux-gnu):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The tests run under qemu-user (package qemu-user-static): CTest starts the
# test programs through it, and the programs they start themselves go
# through the kernel's binfmt_misc (package binfmt-support, see PACKAGING.md).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(RICERCA_TRIPLETTA aarch64-linux-gnu)
set(RICERCA_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux_incrociata.cmake)
