#!/bin/bash
# Sets up a Debian machine (12 or later) that has only git and sudo, from
# the folder of the sources, wherever it is run from:
#
#   ./prepara.sh programma   installs what the build needs, builds the
#                            program alone in build/ and starts it in the
#                            folder it was run from
#   ./prepara.sh pacchetto   installs what the Debian package needs too,
#                            builds the program, makes the package in
#                            build/ and installs it with apt
#   ./prepara.sh test        installs what the tests need too, builds
#                            everything in build/ and runs every test,
#                            then says why each skipped test was skipped
#
# Only the packages that are missing are installed, through sudo, or
# directly when run as root (a bare machine may have no sudo). .ci/run
# installs the test packages through the third command.
#
# The test command goes on without a tool that cannot be installed (no
# mirror, no npm registry): the tests that need it say they are skipped
# and why. With CI=true (CI, where every test must run) a failed install
# ends it instead.
set -euo pipefail
partenza=$PWD
cd "$(dirname "$0")"
# installa, da_root, esegui_test.
source .ci/comune.sh

# What the program's build needs.
pacchetti_programma=(cmake g++ make)
# What the Debian package needs: dpkg-dev and file (cpack's Depends); and
# man-db, which a minimal Debian lacks, to read the installed page.
pacchetti_pacchetto=(dpkg-dev file man-db)
# What every test build needs: GoogleTest, python3 (the skipped tests'
# reasons, the Windows tests).
pacchetti_test=(libgtest-dev python3)
# The tools of some tests, each group tried on its own: a test whose tool
# is missing is skipped. clang and libFuzzer (the fuzz tests), tmux and
# bash (a real terminal, job control), libvterm-dev (the line editor at an
# emulated terminal), dpkg-dev and file (cpack's Depends), mandoc (the
# manual page's lint), man-db (the page found once installed).
pacchetti_strumenti=(clang libclang-rt-dev tmux bash libvterm-dev dpkg-dev
  file mandoc man-db)
# mingw-w64 and wine (the Windows build under wine).
pacchetti_windows=(g++-mingw-w64-x86-64-posix wine wine64)
# Node.js and npm (the browser tests, with their pinned npm packages).
pacchetti_browser=(nodejs npm)
# Installed with what they recommend: Chromium wants its fonts.
pacchetti_browser_con_raccomandati=(chromium)

uso() {
  echo "uso: $0 programma|pacchetto|test" >&2
  exit 2
}
[ $# -eq 1 ] || uso

# Runs COMMAND...; if it fails, tells so and goes on, the tests that need
# WHAT then skipped, except under CI=true, where it ends the run.
facoltativo() {
  local cosa=$1
  shift
  "$@" && return 0
  if [ "${CI:-}" = true ]; then
    echo "ERRORE: installazione non riuscita ($cosa); con CI=true nessun" \
      "test può essere saltato" >&2
    exit 1
  fi
  echo "ATTENZIONE: installazione non riuscita ($cosa): i test che ne hanno" \
    "bisogno saranno saltati" >&2
  return 1
}

# The browser tests' npm packages, as pinned (again when the pins change).
# The mark is written once npm ci has finished: a run cut off halfway
# leaves no node_modules that looks complete.
pacchetti_npm() {
  local browser=tests/browser
  local segno=$browser/node_modules/.ricerca-npm-ci
  [ ! "$segno" -nt "$browser/package-lock.json" ] || return 0
  command -v npm >/dev/null || return 1
  if (cd "$browser" && npm ci --no-audit --no-fund); then
    touch "$segno"
  else
    rm -rf "$browser/node_modules"
    return 1
  fi
}

case $1 in
  programma)
    installa "${pacchetti_programma[@]}"
    cmake -S . -B build -DBUILD_TESTING=OFF
    cmake --build build -j"$(nproc)"
    programma=$PWD/build/ricerca
    # Its files, stringhe.txt and indexs.html, where the user is.
    cd "$partenza"
    exec "$programma"
    ;;
  pacchetto)
    installa "${pacchetti_programma[@]}" "${pacchetti_pacchetto[@]}"
    cmake -S . -B build -DBUILD_TESTING=OFF
    cmake --build build -j"$(nproc)"
    (cd build && cpack -G DEB)
    # The newest package of this machine's architecture, should build/
    # hold an older version's too.
    deb=
    for candidato in build/ricerca_*_"$(dpkg --print-architecture)".deb; do
      if [ -z "$deb" ] || [ "$candidato" -nt "$deb" ]; then
        deb=$candidato
      fi
    done
    [ -f "$deb" ] || {
      echo "ERRORE: cpack non ha scritto il pacchetto in build/" >&2
      exit 1
    }
    da_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb"
    ;;
  test)
    installa "${pacchetti_programma[@]}" "${pacchetti_test[@]}"
    facoltativo "clang, tmux, libvterm, mandoc..." \
      installa "${pacchetti_strumenti[@]}" || true
    facoltativo "mingw-w64 e wine" installa "${pacchetti_windows[@]}" || true
    if facoltativo "Node.js e npm" installa "${pacchetti_browser[@]}"; then
      facoltativo "npm ci in tests/browser" pacchetti_npm ||
        true
    fi
    facoltativo "chromium" installa --con-raccomandati \
      "${pacchetti_browser_con_raccomandati[@]}" || true
    # RICERCA_AVVISI_ERRORI=ON in the environment: warnings are errors
    # (as CI builds).
    cmake -S . -B build -DBUILD_TESTING=ON \
      -DRICERCA_AVVISI_ERRORI="${RICERCA_AVVISI_ERRORI:-OFF}"
    cmake --build build -j"$(nproc)"
    esegui_test build -j"$(nproc)"
    ;;
  *) uso ;;
esac
