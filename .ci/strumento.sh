# Sourced by .ci/analisi.sh and .ci/formato.sh. `strumento NAME` prints
# the path of NAME-14, or else of NAME: the configurations are written for
# Debian's clang tools 14, and another version is told (it may find or
# lay out things otherwise). Without the tool it fails, naming the package.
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
