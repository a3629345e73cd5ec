# Cross build for 32-bit ARM Linux (armhf) with Debian's cross compiler
# (package g++-arm-linux-gnueabihf):
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
# A system where off_t is 32 bits by default: .ci/grandi_file_32bit.sh
# builds the program here and runs it under qemu-arm (package
# qemu-user-static) on a strings file over 4 GiB.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(RICERCA_TRIPLETTA arm-linux-gnueabihf)
set(RICERCA_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux_incrociata.cmake)
