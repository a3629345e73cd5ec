#!/bin/bash
# Puts a results file of bench/esegui.sh into bench/README.md, in place of
# what stands between the lines "<!-- risultati -->" and
# "<!-- fine risultati -->", or with NAME between "<!-- risultati NAME -->"
# and "<!-- fine risultati NAME -->". Each marker must be there once, the
# start before the end; the README is left alone otherwise.
#   bench/scrivi_risultati.sh RESULTS_FILE [NAME]
set -euo pipefail

uso() {
  echo "uso: $0 FILE_RISULTATI [NOME]" >&2
  exit 2
}
if [ $# -lt 1 ] || [ $# -gt 2 ]; then uso; fi
risultati=$1
[ -r "$risultati" ] || { echo "ERRORE: non leggibile: $risultati" >&2; exit 1; }
leggimi=$(cd "$(dirname "$0")" && pwd)/README.md
inizio="<!-- risultati${2:+ $2} -->"
fine="<!-- fine risultati${2:+ $2} -->"

nuovo=$(mktemp "$leggimi.XXXXXX")
trap 'rm -f "$nuovo"' EXIT
if ! awk -v inizio="$inizio" -v fine="$fine" -v risultati="$risultati" '
  $0 == inizio {
    if (++inizi > 1 || fini) exit 1
    print
    while ((getline riga < risultati) > 0) print riga
    dentro = 1
    next
  }
  $0 == fine {
    if (++fini > 1 || !inizi) exit 1
    dentro = 0
  }
  !dentro { print }
  END { if (inizi != 1 || fini != 1) exit 1 }
' "$leggimi" >"$nuovo"; then
  echo "ERRORE: in $leggimi serve una riga \"$inizio\" seguita da una" \
    "riga \"$fine\", una volta sola ciascuna" >&2
  exit 1
fi
chmod --reference="$leggimi" "$nuovo"
mv "$nuovo" "$leggimi"
trap - EXIT
echo "Risultati scritti in $leggimi, tra \"$inizio\" e \"$fine\"." >&2
