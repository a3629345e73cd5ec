#!/bin/bash
# The Debian source package built as a distribution's builder builds it,
# where only its declared build dependencies are: a bare bookworm made by
# debootstrap's buildd variant (build-essential and what is essential),
# `apt-get build-dep` of a fresh clone of the last commit, then
# dpkg-buildpackage -us -uc as a user, not root (Rules-Requires-Root: no),
# with its tests. It must make the .dsc, the .tar.xz and the .deb, and the
# tests must pass; those that skipped are told, and why. A dependency
# missing from debian/control fails the build here, where on a developer's
# machine something else may have brought it in. Then autopkgtest itself
# reads debian/tests/control and runs its tests against the .deb,
# installed in the same chroot (the null runner). Needs root (for
# debootstrap, chroot and the mounts) and the Debian mirror this machine's
# apt uses (.ci/bookworm.sh).
#
#   .ci/chroot_costruzione.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sorgenti=$PWD

# zitto, sbaglio, bilancio; bookworm.
source .ci/comune.sh
source .ci/bookworm.sh

versione=$(dpkg-parsechangelog -l debian/changelog -S Version)
architettura=$(dpkg-architecture -qDEB_HOST_ARCH)
# As many jobs as processors, at most 8: dh runs one job unless told.
lavori=$(nproc)
((lavori <= 8)) || lavori=8

tmp=$(mktemp -d)
inizio=$SECONDS
bookworm "$tmp" buildd
echo "chroot di costruzione: bookworm con build-essential in" \
  "$((SECONDS - inizio)) s"

casa=/home/costruttore
zitto chroot "$radice" useradd -m -s /bin/bash costruttore
zitto git clone -q "$sorgenti" "$radice$casa/ricerca"
zitto chroot "$radice" chown -R costruttore: "$casa/ricerca"

# apt-get build-dep reads debian/control itself and installs those
# packages and what they depend on, nothing else; mk-build-deps would
# first need devscripts and equivs in the chroot, with all they bring.
# Without what they only recommend, as Debian's builders.
inizio=$SECONDS
zitto chroot "$radice" apt-get update
zitto chroot "$radice" env DEBIAN_FRONTEND=noninteractive \
  apt-get build-dep -y --no-install-recommends "$casa/ricerca"
echo "chroot di costruzione: dipendenze di costruzione installate in" \
  "$((SECONDS - inizio)) s"

inizio=$SECONDS
registro=$tmp/registro.txt
if ! chroot "$radice" su - costruttore -c \
  "cd ricerca && DEB_BUILD_OPTIONS=parallel=$lavori dpkg-buildpackage -us -uc" \
  >"$registro" 2>&1; then
  tail -n 40 "$registro"
  # What the build looked for and did not find, said where it was missed.
  grep -E 'Could NOT find|not found|No such file|command not found' \
    "$registro" | sort -u | sed 's/^/mancante? /' || true
  echo "ERRORE: dpkg-buildpackage è fallito nella chroot con le sole" \
    "dipendenze di debian/control (registro sopra)"
  exit 1
fi
echo "chroot di costruzione: dpkg-buildpackage con i test in" \
  "$((SECONDS - inizio)) s ($lavori lavori)"

deb=ricerca_${versione}_${architettura}.deb
changes=ricerca_${versione}_${architettura}.changes
for file in "ricerca_${versione}.dsc" "ricerca_${versione}.tar.xz" "$deb" \
  "$changes"; do
  [ -f "$radice$casa/$file" ] || sbaglio "dpkg-buildpackage non ha fatto $file"
done
grep -q "tests passed, 0 tests failed" "$registro" ||
  sbaglio "dpkg-buildpackage non ha eseguito i test, o non sono passati"

# CTest names the skipped tests at the end of the run; run once more, those
# alone, their output in a JUnit report says why (.ci/saltati.py).
mapfile -t saltati < <(sed -n \
  's/^[[:space:]]*[0-9]* - \([^ ]*\) (\(Skipped\|Not Run\|Disabled\))$/\1/p' \
  "$registro")
if [ ${#saltati[@]} -gt 0 ]; then
  # shellcheck disable=SC2016 # sed's own $, the end of the name.
  scelti=$(printf '%s\n' "${saltati[@]}" |
    sed 's/[][\\.*+?^$()|{}]/\\&/g; s/.*/^&$/' | paste -sd '|')
  chroot "$radice" su - costruttore -c \
    "cd ricerca/obj-* && ctest -R '$scelti' --output-junit $casa/saltati.xml" \
    >/dev/null 2>&1 || true
  echo "saltati nella chroot:"
  python3 .ci/saltati.py "$radice$casa/saltati.xml" ||
    sbaglio "i test saltati non si rieseguono"
fi

# --- autopkgtest, installed after the build so that the build could not
# use it, against the .changes: the source it names and its .deb.
inizio=$SECONDS
zitto chroot "$radice" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends autopkgtest
esito=0
chroot "$radice" sh -c "cd $casa && autopkgtest $changes -- null" \
  >"$tmp/autopkgtest.txt" 2>&1 || esito=$?
if [ "$esito" -ne 0 ] ||
  ! grep -Eq '^ricerca-in-pipe +PASS' "$tmp/autopkgtest.txt"; then
  tail -n 40 "$tmp/autopkgtest.txt"
  sbaglio "autopkgtest è finito con $esito, senza ricerca-in-pipe PASS"
else
  grep -m 1 -E '^ricerca-in-pipe +PASS' "$tmp/autopkgtest.txt"
fi
echo "chroot di costruzione: autopkgtest in $((SECONDS - inizio)) s"

bilancio "chroot di costruzione" "costruito con le sole dipendenze" \
  "dichiarate, test e autopkgtest passati"
