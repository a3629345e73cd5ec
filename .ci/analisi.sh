#!/bin/bash
# clang-tidy, with the checks of .clang-tidy, over every source file of
# src/ and its folders that the build compiles, two at a time; any finding
# fails. So does a .cpp file of src/ (one git knows or would add) that the
# build's database lacks: every file but the _win32 ones from a Linux
# build, those from a MinGW one; the missing ones are named.
#
#   .ci/analisi.sh [BUILD_FOLDER]   (build-clang/ by default)
#
# The folder needs a compile database; a clang build is the best one, as
# clang-tidy is clang and knows every flag of it:
#
#   CC=clang CXX=clang++ cmake -S . -B build-clang \
#     -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
#
# The _win32 files are in no Linux build's database: they are analysed as
# Windows code from the MinGW cross build's, configured only (clang-tidy
# needs no file the build makes):
#
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#     -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
#   .ci/analisi.sh build-mingw
#
# A folder whose compiler builds for MinGW is told by the compiler itself
# (-dumpmachine); there only the _win32 files are analysed, the others
# being the very code the Linux analysis sees (src/ has no #ifdef _WIN32).
set -euo pipefail
cd "$(dirname "$0")/.."

cartella=${1:-build-clang}
# strumento.
source .ci/comune.sh
tidy=$(strumento clang-tidy)
banca="$cartella/compile_commands.json"
if [ ! -f "$banca" ]; then
  echo "manca $banca: configurare la build" \
    "con -DCMAKE_EXPORT_COMPILE_COMMANDS=ON"
  exit 1
fi

# The compiler of the first .cpp file of src/ in
# the database, then those files.
mapfile -t righe < <(python3 - "$banca" <<'FINE'
import json, os, shlex, sys
radice = os.path.realpath("src")
visti = set()
compilatore = ""
for voce in json.load(open(sys.argv[1])):
    nome = os.path.realpath(os.path.join(voce["directory"], voce["file"]))
    if nome.startswith(radice + os.sep) and nome.endswith(".cpp"):
        visti.add(os.path.relpath(nome, os.path.realpath(".")))
        if not compilatore:
            comando = voce.get("arguments") or shlex.split(voce["command"])
            compilatore = comando[0]
print(compilatore)
print("\n".join(sorted(visti)))
FINE
)
compilatore=${righe[0]:-}
sorgenti=()
for f in "${righe[@]:1}"; do
  if [ -n "$f" ]; then sorgenti+=("$f"); fi
done
if [ "${#sorgenti[@]}" -eq 0 ]; then
  echo "nessun file di src/ in $banca"
  exit 1
fi
if ! macchina=$("$compilatore" -dumpmachine); then
  echo "il compilatore di $banca ($compilatore) non risponde"
  exit 1
fi

# What clang needs besides the database's flags; nothing for a Linux build.
argomenti=()
solo_win32=0
if [[ $macchina == *-mingw32 ]]; then
  # The _win32 files only: the others are analysed from a Linux build.
  win32=()
  for f in "${sorgenti[@]}"; do
    if [[ $f == *_win32.cpp ]]; then win32+=("$f"); fi
  done
  if [ "${#win32[@]}" -eq 0 ]; then
    echo "nessun file _win32 di src/ in $banca"
    exit 1
  fi
  sorgenti=("${win32[@]}")
  solo_win32=1
  # clang-tidy reads a MinGW gcc's flags. The target is said, not left to
  # clang's guess from the compiler's name. clang 14's MinGW driver does
  # not find Debian's libstdc++ for MinGW (in lib/gcc/x86_64-w64-mingw32/
  # 12-posix: a version it cannot read) and adds Linux's /usr/include after
  # MinGW's: so the C++ headers are those this gcc searches, and the root
  # is that of its folder holding windows.h. gcc's own headers (intrinsics,
  # limits.h) are left to clang's. C locale: the list's markers in English.
  argomenti=(--extra-arg=--target="$macchina")
  if ! elenco=$(LC_ALL=C "$compilatore" -xc++ -E -v - </dev/null 2>&1); then
    echo "il compilatore di $banca ($compilatore) non dice le sue intestazioni"
    exit 1
  fi
  mapfile -t cartelle < <(
    sed -n '/^#include <\.\.\.>/,/^End of search/s/^ //p' <<<"$elenco")
  cpp=0
  radice=
  for d in "${cartelle[@]}"; do
    if [[ $d == */c++ || $d == */c++/* ]]; then
      argomenti+=(--extra-arg=-stdlib++-isystem"$d")
      cpp=$((cpp + 1))
    elif [ -z "$radice" ] && [ -f "$d/windows.h" ]; then
      radice=$(realpath "$d/..")
    fi
  done
  if [ "$cpp" -eq 0 ] || [ -z "$radice" ]; then
    echo "le intestazioni di $compilatore (libstdc++, windows.h) non trovate"
    exit 1
  fi
  # gcc's warnings clang lacks (-Wlogical-op...) are not errors; clang's
  # -Wconversion holds -Wsign-conversion, off as cmake/avvisi.cmake has it.
  argomenti+=(--extra-arg=--sysroot="$radice"
    --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-sign-conversion)
fi

# One clang-tidy per file, two at once; each file's findings are printed
# in one piece, so that the two never mix. After the file come the
# arguments clang-tidy needs besides.
esegui_uno() {
  local uscita esito=0
  uscita=$("$tidy" -p "$cartella" --quiet --warnings-as-errors='*' "${@:2}" \
    "$1" 2>&1) || esito=$?
  # Without the counts clang prints after each file.
  uscita=$(grep -Ev '^[0-9]+ (warning|error)s? .*generated\.$' \
    <<<"$uscita" || true)
  if [ -n "$uscita" ]; then printf '%s\n' "$uscita"; fi
  return $esito
}
export -f esegui_uno
export tidy cartella

# The files of src/ the database should have held: a folder or a file
# left out of the build, or of the database, is named, not passed over.
attesi=()
while read -r f; do
  if [ ! -f "$f" ]; then continue; fi  # deleted, not yet committed
  if [[ $f == *_win32.cpp ]]; then win32_file=1; else win32_file=0; fi
  if [ "$win32_file" -eq "$solo_win32" ]; then attesi+=("$f"); fi
done < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp')
mapfile -t mancanti < <(
  comm -23 <(printf '%s\n' "${attesi[@]}" | sed '/^$/d' | LC_ALL=C sort) \
    <(printf '%s\n' "${sorgenti[@]}" | LC_ALL=C sort))

inizio=$SECONDS
esito=0
if printf '%s\n' "${sorgenti[@]}" |
  xargs -P2 -I{} bash -c 'esegui_uno "$@"' _ {} "${argomenti[@]}"; then
  echo "clang-tidy: ${#sorgenti[@]} file (di ${#attesi[@]} in git)," \
    "nessuna segnalazione ($((SECONDS - inizio)) s)"
else
  echo "clang-tidy: segnalazioni nei file sopra ($((SECONDS - inizio)) s)"
  esito=1
fi
if [ "${#mancanti[@]}" -gt 0 ]; then
  echo "clang-tidy: ${#mancanti[@]} file di src/ non analizzati, assenti" \
    "da $banca:"
  printf '  %s\n' "${mancanti[@]}"
  esito=1
fi
if ((esito)); then exit 1; fi
