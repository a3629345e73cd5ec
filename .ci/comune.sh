# shellcheck shell=bash
# The shell helpers the scripts share, each with one meaning wherever it is
# used. Sourced (bash) by the scripts of .ci/, prepara.sh, tests/windows/,
# tests/mutazioni/ and bench/esegui.sh:
#
#   zitto COMMAND...         runs COMMAND quietly; if it fails, shows what
#                            it said and ends the script
#   sbaglio TEXT...          tells of a failed check and counts it in
#                            $errori; the script goes on to the next check
#   bilancio WHO TEXT...     the checks' outcome: "WHO: N controlli
#                            falliti", ending the script with status 1,
#                            if any failed, else "WHO: TEXT"
#   installato PACKAGE       whether dpkg has PACKAGE installed
#   installa [--con-raccomandati] PACKAGE...
#                            those that are missing, by apt-get, through
#                            sudo unless run as root
#   da_root COMMAND...       runs COMMAND as root: through sudo unless run
#                            as root, ending the script if there is no sudo
#   esegui_test FOLDER [CTEST_OPTION...]
#                            every test of a build: ctest with a JUnit
#                            report in FOLDER/ctest.xml, then why each
#                            skipped test was skipped
#   strumento NAME           the path of a clang tool (clang-tidy...)
#
# A caller may run them where set -e is off (in an `if`, before `||`): each
# says its failure by its status, or ends the script, without set -e.

# This folder (.ci/), wherever the caller was started from.
cartella_ci=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

zitto() {
  local registro
  registro=$(mktemp) || exit 1
  if ! "$@" >"$registro" 2>&1; then
    cat "$registro"
    rm -f "$registro"
    echo "ERRORE: non riuscito: $*"
    exit 1
  fi
  rm -f "$registro"
}

errori=0
sbaglio() {
  echo "ERRORE: $*"
  errori=$((errori + 1))
}

bilancio() {
  if ((errori)); then
    echo "$1: $errori controlli falliti"
    exit 1
  fi
  echo "$1: ${*:2}"
}

# npm counts as there when some Node.js (NodeSource's, say) brings its own:
# Debian's npm would conflict with it.
installato() {
  if [ "$1" = npm ] && command -v npm >/dev/null; then
    return 0
  fi
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]
}

# Without --con-raccomandati, without what the packages only recommend.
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
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "ERRORE: servono i pacchetti ${mancanti[*]}: installali da root," \
      "o esegui $0 da root (sudo non c'è)" >&2
    exit 1
  fi
  da_root apt-get update || return 1
  da_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${opzioni[@]}" "${mancanti[@]}" || return 1
}

da_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
    return
  fi
  if ! command -v sudo >/dev/null; then
    echo "ERRORE: serve root per $1: esegui $0 da root (sudo non c'è)" >&2
    exit 1
  fi
  sudo "$@"
}

# CTest names the skipped tests but does not show their output, where each
# says why. The failures' output is shown; a failed test fails it.
esegui_test() {
  local cartella=$1 esito=0
  shift
  ctest --test-dir "$cartella" --output-on-failure \
    --output-junit "$(realpath "$cartella")/ctest.xml" "$@" || esito=1
  python3 "$cartella_ci/saltati.py" "$cartella/ctest.xml" || esito=1
  return $esito
}

# NAME-14, or else NAME: the configurations are written for Debian's clang
# tools 14, and another version is told (it may find or lay out things
# otherwise). Without the tool it fails, naming the package.
strumento() {
  local percorso
  percorso=$(command -v "$1-14" || command -v "$1" || true)
  if [ -z "$percorso" ]; then
    echo "$1 mancante: apt-get install $1" >&2
    return 1
  fi
  "$percorso" --version | grep -q 'version 14\.' ||
    echo "attenzione: $1 $("$percorso" --version |
      grep -o 'version [0-9.]*'), non 14" >&2
  echo "$percorso"
}
