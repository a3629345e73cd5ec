#!/bin/bash
# Mutation run: plants each fault of mutazioni.txt into a copy of the
# sources, one at a time, runs the suite (without the browser, wine and
# fuzz tests) and prints a table of which tests caught it. A fault that no
# test catches is a "SOPRAVVISSUTA" row. Not part of the test run: it takes
# about two minutes per fault.
#   tests/mutazioni/esegui.sh [file of faults]
# MUTAZIONI_TEST=regex runs only the tests whose names match it (ctest -R),
# for faults that only some tests can reach.
set -euo pipefail
qui=$(cd "$(dirname "$0")" && pwd)
radice=$(cd "$qui/../.." && pwd)
elenco=${1:-$qui/mutazioni.txt}
copia=$(mktemp -d)
trap 'rm -rf "$copia"' EXIT
# zitto.
source "$radice/.ci/comune.sh"

# A copy of the committed sources and of the changes not yet committed.
(cd "$radice" && git ls-files -z | xargs -0 cp --parents -t "$copia")
zitto cmake -S "$copia" -B "$copia/build" -DRICERCA_TEST_WINDOWS=OFF
zitto cmake --build "$copia/build" -j2

echo "| file | fault | caught by |"
echo "|---|---|---|"
while IFS='|' read -r file sostituzione descrizione; do
  [[ -z "$file" || "$file" == \#* ]] && continue
  cp "$copia/$file" "$copia/$file.orig"
  perl -0pi -e "$sostituzione" "$copia/$file"
  if cmp -s "$copia/$file" "$copia/$file.orig"; then
    echo "| \`$file\` | $descrizione | NON APPLICATA (the text to change was not found) |"
    continue
  fi
  if ! cmake --build "$copia/build" -j2 >/dev/null 2>&1; then
    esito="does not build"
  else
    falliti=$(ctest --test-dir "$copia/build" -j2 -E 'browser_report|windows_wine|fuzz' \
      ${MUTAZIONI_TEST:+-R "$MUTAZIONI_TEST"} \
      2>/dev/null | sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\).*(Failed)$/\1/p' |
      head -3 | paste -sd, - || true)
    esito=${falliti:-SOPRAVVISSUTA}
  fi
  echo "| \`$file\` | $descrizione | $esito |"
  mv "$copia/$file.orig" "$copia/$file"
  touch "$copia/$file"  # newer than the objects of the fault: built again
done <"$elenco"
cmake --build "$copia/build" -j2 >/dev/null
