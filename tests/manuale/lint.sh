#!/bin/sh
# The manual page through mandoc's lint: any warning or error, or anything
# else mandoc says, fails. Exits 77 (skipped) when mandoc is missing.
#
#   tests/manuale/lint.sh PAGE
if ! command -v mandoc >/dev/null; then
  echo "saltato: mandoc non installato (apt-get install mandoc)"
  exit 77
fi
detto=$(mandoc -T lint -W warning "$1" 2>&1)
esito=$?
if [ "$esito" -ne 0 ] || [ -n "$detto" ]; then
  printf '%s\n' "$detto"
  echo "ERRORE: mandoc -T lint -W warning $1: uscito con $esito"
  exit 1
fi
