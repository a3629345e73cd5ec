#!/bin/bash
# Sets up a Debian machine (12 or later) that has only git and sudo, from
# the folder of the sources:
#
#   ./prepara.sh programma   installs what the build needs, builds the
#                            program alone in build/ and starts it
#   ./prepara.sh test        installs what the tests need too, builds
#                            everything in build/ and runs every test,
#                            then says why each skipped test was skipped
#
# Only the packages that are missing are installed, through sudo, or
# directly when run as root (a bare machine may have no sudo). .ci/run
# installs the test packages through the second command.
set -euo pipefail
cd "$(dirname "$0")"
# installa, esegui_test.
source .ci/comune.sh

# What the program's build needs.
pacchetti_programma=(cmake g++ make)
# What the tests need besides: GoogleTest, clang and libFuzzer (the fuzz
# tests), tmux and bash (a real terminal, job control), libvterm-dev (the
# line editor at an emulated terminal), dpkg-dev and file (cpack's
# Depends), mandoc (the manual page's lint), man-db (the page found
# once installed), python3 (the Windows tests, the skipped tests' reasons),
# mingw-w64 and wine (the Windows build under wine), Node.js and npm (the
# browser tests, with their pinned npm packages).
pacchetti_test=(libgtest-dev clang libclang-rt-dev tmux bash libvterm-dev
  dpkg-dev file mandoc man-db python3 g++-mingw-w64-x86-64-posix wine wine64
  nodejs npm)
# Installed with what they recommend: Chromium wants its fonts.
pacchetti_test_con_raccomandati=(chromium)

uso() {
  echo "uso: $0 programma|test" >&2
  exit 2
}
[ $# -eq 1 ] || uso

case $1 in
  programma)
    installa "${pacchetti_programma[@]}"
    cmake -S . -B build -DBUILD_TESTING=OFF
    cmake --build build -j"$(nproc)"
    exec ./build/ricerca
    ;;
  test)
    installa "${pacchetti_programma[@]}" "${pacchetti_test[@]}"
    installa --con-raccomandati "${pacchetti_test_con_raccomandati[@]}"
    # The browser tests' npm packages, as pinned (again when the pins change).
    browser=tests/browser
    if [ ! "$browser/node_modules" -nt "$browser/package-lock.json" ]; then
      (cd "$browser" && npm ci --no-audit --no-fund)
    fi
    # RICERCA_AVVISI_ERRORI=ON in the environment: warnings are errors
    # (as CI builds).
    cmake -S . -B build -DBUILD_TESTING=ON \
      -DRICERCA_AVVISI_ERRORI="${RICERCA_AVVISI_ERRORI:-OFF}"
    cmake --build build -j"$(nproc)"
    esegui_test build -j"$(nproc)"
    ;;
  *) uso ;;
esac
