# Cross build for 32-bit ARM Linux (armhf) with Debian's cross compiler
# (package g++-arm-linux-gnueabihf):
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
# A system where off_t is 32 bits by default: .ci/grandi_file_32bit.sh
# builds the program here and runs it under qemu-arm (package
# qemu-user-static) on a strings file over 4 GiB.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(RICERCA_ARMHF arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${RICERCA_ARMHF}-gcc)
set(CMAKE_CXX_COMPILER ${RICERCA_ARMHF}-g++)

# Where Debian puts the armhf C and C++ libraries and their loader.
set(RICERCA_ARMHF_RADICE /usr/${RICERCA_ARMHF})
set(CMAKE_FIND_ROOT_PATH ${RICERCA_ARMHF_RADICE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest, and the listing of each test program's tests at build time, run
# armhf programs through qemu, with the armhf libraries.
find_program(RICERCA_QEMU_ARM NAMES qemu-arm-static qemu-arm)
if(RICERCA_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${RICERCA_QEMU_ARM} -L ${RICERCA_ARMHF_RADICE})
endif()
