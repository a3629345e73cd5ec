# What the cross builds for Linux with Debian's cross compilers share,
# included by their toolchain files (aarch64-linux-gnu.cmake,
# arm-linux-gnueabihf.cmake), which set first:
#   RICERCA_TRIPLETTA        the target's triple, the compilers' prefix
#   CMAKE_SYSTEM_PROCESSOR   the target's processor
#   RICERCA_QEMU             the name of qemu-user's program for it
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${RICERCA_TRIPLETTA}-gcc)
set(CMAKE_CXX_COMPILER ${RICERCA_TRIPLETTA}-g++)

# Where Debian puts the target's C and C++ libraries and their loader.
set(RICERCA_RADICE_INCROCIATA /usr/${RICERCA_TRIPLETTA})
set(CMAKE_FIND_ROOT_PATH ${RICERCA_RADICE_INCROCIATA})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest, and the listing of each test program's tests at build time, run
# the target's programs through qemu, with the target's libraries.
find_program(RICERCA_QEMU_INCROCIATO
  NAMES ${RICERCA_QEMU}-static ${RICERCA_QEMU})
if(RICERCA_QEMU_INCROCIATO)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${RICERCA_QEMU_INCROCIATO} -L ${RICERCA_RADICE_INCROCIATA})
endif()
