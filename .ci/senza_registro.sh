#!/bin/bash
# The README's test command where the npm registry cannot be reached, as
# behind a proxy npm does not trust: it must go on, build and run every
# other test, say why it could not install the browser test's packages,
# and end with status 0, the browser test reported skipped with its
# reason. Run after the test command has run here with everything
# installed (CI's first stage): the build is then up to date, so this
# costs one run of the tests. The browser test's npm packages are moved
# aside for the run and put back after it, with the build's JUnit report.
#
#   .ci/senza_registro.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# sbaglio, bilancio.
source .ci/comune.sh

moduli=tests/browser/node_modules
[ -f "$moduli/.ricerca-npm-ci" ] && [ -f build/ctest.xml ] || {
  echo "ERRORE: prima il comando dei test, con tutto installato" \
    "(./prepara.sh test)" >&2
  exit 1
}
tmp=$(mktemp -d -p "$PWD" .senza-registro.XXXXXX)
rimetti() {
  if [ -d "$tmp/node_modules" ]; then
    rm -rf "$moduli"
    mv "$tmp/node_modules" "$moduli"
  fi
  if [ -f "$tmp/ctest.xml" ]; then mv "$tmp/ctest.xml" build/ctest.xml; fi
  rm -rf "$tmp"
}
trap rimetti EXIT
mv "$moduli" "$tmp/node_modules"
cp build/ctest.xml "$tmp/ctest.xml"
# How many tests the run with everything installed ran.
conta() {
  python3 - "$1" "$2" <<'EOF'
import sys
import xml.etree.ElementTree as ET
casi = ET.parse(sys.argv[1]).getroot().iter("testcase")
print(sum(1 for c in casi if sys.argv[2] in ("tutti", c.get("status"))))
EOF
}
tutti=$(conta "$tmp/ctest.xml" tutti)

# Nothing listens on port 9 (discard) here; no retries, so the refusal is
# told at once. CI is unset: the command is run as a user runs it. The
# warnings stay errors, as in the build made before: the same
# configuration, nothing rebuilt.
esito=0
env -u CI npm_config_registry=http://127.0.0.1:9/ npm_config_fetch_retries=0 \
  RICERCA_AVVISI_ERRORI=ON ./prepara.sh test >"$tmp/registro.txt" 2>&1 ||
  esito=$?
grep -E '^(=== |ATTENZIONE|ERRORE)|test saltati|tests passed|browser_report' \
  "$tmp/registro.txt" || true

[ "$esito" -eq 0 ] || {
  tail -n 40 "$tmp/registro.txt"
  sbaglio "il comando dei test è finito con $esito"
}
grep -q "^ATTENZIONE: installazione non riuscita (npm ci in tests/browser)" \
  "$tmp/registro.txt" ||
  sbaglio "il comando dei test non ha detto che npm ci non è riuscito"
grep -q "^  browser_report: playwright-core non installato: npm ci in" \
  "$tmp/registro.txt" ||
  sbaglio "browser_report non è detto saltato, con il suo motivo"
if [ ! -f build/ctest.xml ] || cmp -s build/ctest.xml "$tmp/ctest.xml"; then
  sbaglio "nessun nuovo resoconto dei test in build/ctest.xml"
  bilancio "senza registro npm"
fi
saltati=$(conta build/ctest.xml notrun)
eseguiti=$(conta build/ctest.xml run)
[ "$saltati" -eq 1 ] ||
  sbaglio "$saltati test saltati, non il solo browser_report"
[ "$eseguiti" -eq $((tutti - 1)) ] ||
  sbaglio "$eseguiti test eseguiti, non $((tutti - 1)) (tutti meno browser_report)"
bilancio "senza registro npm" "$eseguiti test eseguiti, browser_report" \
  "saltato con il suo motivo, esito 0"
