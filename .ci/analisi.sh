#!/bin/bash
# clang-tidy, with the checks of .clang-tidy, over every source file of
# src/ that the build compiles, two at a time; any finding fails.
#
#   .ci/analisi.sh [BUILD_FOLDER]   (build-clang/ by default)
#
# The folder needs a compile database; a clang build is the best one, as
# clang-tidy is clang and knows every flag of it:
#
#   CC=clang CXX=clang++ cmake -S . -B build-clang \
#     -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
#
# The _win32 files are not in a Linux build's database, so they are not
# analysed: clang-tidy would need the MinGW build's, whose compiler is gcc
# (-DCMAKE_EXPORT_COMPILE_COMMANDS=ON in build-mingw/, then
# --extra-arg=--target=x86_64-w64-mingw32 with the MinGW headers, not done
# here).
set -euo pipefail
cd "$(dirname "$0")/.."

cartella=${1:-build-clang}
source .ci/strumento.sh
tidy=$(strumento clang-tidy)
banca="$cartella/compile_commands.json"
if [ ! -f "$banca" ]; then
  echo "manca $banca: configurare la build" \
    "con -DCMAKE_EXPORT_COMPILE_COMMANDS=ON"
  exit 1
fi

# The .cpp files of src/ (not of its subfolders) in the database.
mapfile -t sorgenti < <(python3 - "$banca" <<'FINE'
import json, os, sys
radice = os.path.realpath("src")
visti = set()
for voce in json.load(open(sys.argv[1])):
    nome = os.path.realpath(os.path.join(voce["directory"], voce["file"]))
    if os.path.dirname(nome) == radice and nome.endswith(".cpp"):
        visti.add(os.path.relpath(nome))
print("\n".join(sorted(visti)))
FINE
)
if [ "${#sorgenti[@]}" -eq 0 ]; then
  echo "nessun file di src/ in $banca"
  exit 1
fi

# One clang-tidy per file, two at once; each file's findings are printed
# in one piece, so that the two never mix.
esegui_uno() {
  local uscita esito=0
  uscita=$("$tidy" -p "$cartella" --quiet --warnings-as-errors='*' "$1" \
    2>&1) || esito=$?
  # Without the counts clang prints after each file.
  uscita=$(grep -Ev '^[0-9]+ (warning|error)s? .*generated\.$' \
    <<<"$uscita" || true)
  if [ -n "$uscita" ]; then printf '%s\n' "$uscita"; fi
  return $esito
}
export -f esegui_uno
export tidy cartella

inizio=$SECONDS
if printf '%s\n' "${sorgenti[@]}" |
  xargs -P2 -I{} bash -c 'esegui_uno "$1"' _ {}; then
  echo "clang-tidy: ${#sorgenti[@]} file, nessuna segnalazione" \
    "($((SECONDS - inizio)) s)"
else
  echo "clang-tidy: segnalazioni nei file sopra ($((SECONDS - inizio)) s)"
  exit 1
fi
