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

# Whether PACKAGE is installed. npm counts as there when some Node.js
# (NodeSource's, say) brings its own: Debian's npm would conflict with it.
installato() {
  if [ "$1" = npm ] && command -v npm >/dev/null; then
    return 0
  fi
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]
}

# installa [--con-raccomandati] PACKAGE...: those that are missing.
installa() {
  local opzioni=(--no-install-recommends) mancanti=() pacchetto
  if [ "$1" = --con-raccomandati ]; then
    opzioni=()
    shift
  fi
  for pacchetto in "$@"; do
    installato "$pacchetto" || mancanti+=("$pacchetto")
  done
  [ ${#mancanti[@]} -gt 0 ] || return 0
  echo "=== installo: ${mancanti[*]}"
  local come_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "ERRORE: servono i pacchetti ${mancanti[*]}: installali da root," \
        "o esegui $0 da root (sudo non c'è)" >&2
      exit 1
    fi
    come_root=(sudo)
  fi
  "${come_root[@]}" apt-get update
  "${come_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${opzioni[@]}" "${mancanti[@]}"
}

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
    esito=0
    ctest --test-dir build --output-on-failure -j"$(nproc)" \
      --output-junit "$PWD/build/ctest.xml" || esito=1
    # CTest names the skipped tests but does not show why.
    python3 .ci/saltati.py build/ctest.xml || esito=1
    exit $esito
    ;;
  *) uso ;;
esac
