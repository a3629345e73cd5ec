#!/bin/bash
# The Debian source package (debian/), built as a distribution builds it:
# dpkg-buildpackage -us -uc in a fresh clone of the last commit makes the
# .dsc, the source tarball and the .deb, its tests run; lintian says
# nothing of the .changes, pedantic and informational tags included; the
# .deb holds the same files as CPack's; a second build, in another folder
# and without its tests (DEB_BUILD_OPTIONS=nocheck, which must run none),
# makes the same bytes;
# the autopkgtest (debian/tests) passes against the installed .deb, which
# is then removed. Needs root, for dpkg; the results stay in a temporary
# folder, since dpkg-buildpackage writes them beside the sources.
#
#   .ci/pacchetto_debian.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# zitto, sbaglio, bilancio.
source .ci/comune.sh

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# lintian runs as nobody, who must read the results.
chmod 755 "$tmp"
versione=$(dpkg-parsechangelog -l debian/changelog -S Version)
architettura=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=ricerca_${versione}_${architettura}.deb

# costruisci RESULTS FOLDER [ENV...]: builds a clone in FOLDER/ricerca,
# leaving the results in $tmp/RESULTS.
costruisci() {
  local risultati=$tmp/$1 costruzione=$tmp/$2
  shift 2
  sorgenti=$costruzione/ricerca
  mkdir -p "$costruzione" "$risultati"
  git clone -q . "$sorgenti"
  # A clone's files are as old as the clone; dpkg-source puts their times
  # in the source tarball. The commit's time for every file, as a release
  # tarball made from the commit has it, so two clones give one tarball.
  (cd "$sorgenti" && git ls-files -z |
    xargs -0 touch -h -d "@$(git log -1 --format=%ct)") || exit 1
  (cd "$sorgenti" && "$@" dpkg-buildpackage -us -uc) \
    >"$risultati/registro.txt" 2>&1 || {
    tail -n 40 "$risultati/registro.txt"
    echo "dpkg-buildpackage è fallito (registro sopra)" >&2
    exit 1
  }
  find "$costruzione" -maxdepth 1 -type f -exec mv -t "$risultati" {} +
}

costruisci prima costruzione env
for file in "ricerca_${versione}.dsc" "ricerca_${versione}.tar.xz" "$deb"; do
  [ -f "$tmp/prima/$file" ] || sbaglio "dpkg-buildpackage non ha fatto $file"
done
grep -q "tests passed, 0 tests failed" "$tmp/prima/registro.txt" ||
  sbaglio "dpkg-buildpackage non ha eseguito i test"

# --- lintian: not a word. As root it warns that it runs as root.
lintian_come=()
if [ "$(id -u)" -eq 0 ]; then
  chmod -R a+rX "$tmp/prima"
  lintian_come=(runuser -u nobody -- env HOME=/tmp TMPDIR=/tmp)
fi
detto=$(cd / && "${lintian_come[@]}" lintian --pedantic -I -E \
  "$tmp/prima/ricerca_${versione}_${architettura}.changes" 2>&1) ||
  sbaglio "lintian è uscito con $?"
if [ -n "$detto" ]; then
  echo "$detto"
  sbaglio "lintian --pedantic -I -E ha detto qualcosa del .changes"
else
  echo "lintian --pedantic -I -E del .changes: nulla da dire"
fi

# --- The same files as CPack's package, made from the same clone.
zitto cmake -S "$sorgenti" -B "$tmp/cpack" -DBUILD_TESTING=OFF
zitto cmake --build "$tmp/cpack" -j2
zitto cmake -E chdir "$tmp/cpack" cpack -G DEB -B "$tmp/cpack/pacchetti"
# CPack's archive has no entry for its top folder, dpkg-deb's has.
elenco() { dpkg-deb -c "$1" | awk '$6 != "./" {print $6}' | sort; }
if diff <(elenco "$tmp/cpack/pacchetti/$deb") <(elenco "$tmp/prima/$deb"); then
  echo "$deb: gli stessi file di quello di CPack"
else
  sbaglio "$deb: file diversi da quelli di CPack (sopra: < CPack, > debian/)"
fi

# --- Reproducible, and nocheck honoured.
costruisci seconda un/altro/percorso/di/costruzione env \
  DEB_BUILD_OPTIONS=nocheck
if grep -q "tests passed" "$tmp/seconda/registro.txt"; then
  sbaglio "DEB_BUILD_OPTIONS=nocheck: i test sono stati eseguiti lo stesso"
fi
for file in "$deb" "ricerca_${versione}.tar.xz"; do
  if cmp "$tmp/prima/$file" "$tmp/seconda/$file"; then
    echo "$file: gli stessi byte in due build"
  else
    sbaglio "$file: due build, byte diversi"
  fi
done

# --- The autopkgtest against the installed package.
if dpkg-query -W -f '${Status}' ricerca 2>/dev/null | grep -q installed; then
  sbaglio "ricerca è già installato: l'autopkgtest non lo installa né lo toglie"
else
  zitto dpkg -i "$tmp/prima/$deb"
  debian/tests/ricerca-in-pipe || sbaglio "debian/tests/ricerca-in-pipe"
  zitto dpkg -r ricerca
fi

bilancio "pacchetto Debian" "dsc, sorgenti e .deb fatti, controllati, riproducibili"
