#!/bin/bash
# Reproducible packages, in whatever folder the sources are: a second build
# of the program (without the tests: a minute or so), from a clone of the
# last commit in another folder, of another length, with its build folder
# outside the sources, must make the same .deb and .tar.gz as the given
# build, byte for byte. Neither is given SOURCE_DATE_EPOCH: both take the
# last commit's time (cmake/riproducibile.cmake). The given build must be
# of the last commit, unchanged: a change not committed is not in the
# clone, and is told. Then, in the clone, a new commit: the packages made
# next must carry its time.
#
#   .ci/riproducibile.sh [BUILD_DIR]   (build/)
set -euo pipefail
cd "$(dirname "$0")/.."

prima=$(realpath "${1:-build}")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# zitto, sbaglio, bilancio.
source .ci/comune.sh

if ! git diff --quiet HEAD -- . ':!tests/browser/node_modules'; then
  echo "attenzione: modifiche non salvate in un commit; la seconda build" \
    "è dell'ultimo commit, senza di esse"
fi
altra=$tmp/un/altro/percorso/sorgenti-di-ricerca
seconda=$tmp/costruzione-fuori
zitto git clone -q . "$altra"
zitto cmake -S "$altra" -B "$seconda" -DBUILD_TESTING=OFF
zitto cmake --build "$seconda" -j2
a=$tmp/pacchetti-a
b=$tmp/pacchetti-b
zitto cmake -E chdir "$prima" cpack -G "DEB;TGZ" -B "$a"
zitto cmake -E chdir "$seconda" cpack -G "DEB;TGZ" -B "$b"

for pacchetto in "$a"/*.deb "$a"/*.tar.gz; do
  nome=$(basename "$pacchetto")
  if cmp "$pacchetto" "$b/$nome"; then
    echo "$nome: gli stessi byte da $PWD e da $altra"
    continue
  fi
  sbaglio "$nome differisce tra la build di $PWD e quella di $altra;" \
    "i suoi file:"
  for lato in a b; do
    mkdir "$tmp/x-$lato"
    tar xf "${!lato}/$nome" -C "$tmp/x-$lato" 2>/dev/null ||
      dpkg-deb -R "${!lato}/$nome" "$tmp/x-$lato"
    (cd "$tmp/x-$lato" && find . -type f -exec md5sum {} + | sort -k2) \
      >"$tmp/md5-$lato"
  done
  if diff "$tmp/md5-a" "$tmp/md5-b"; then
    echo "(nessuno: differiscono le date o l'archivio stesso)"
  fi
  rm -rf "$tmp/x-a" "$tmp/x-b"
done
# A commit after the build was configured: the next packages carry its
# time, made by cpack at once and after one more commit and build alike
# (cpack brings an out-of-date build folder up to date first, in its own
# environment).
data_in_tarball() {
  tar tvzf "$1"/*.tar.gz --full-time | awk 'NR == 1 {print $4 " " $5}'
}
for secondi in 100 200; do
  tempo=$(($(git log -1 --format=%ct) + secondi))
  zitto env GIT_COMMITTER_DATE="@$tempo +0000" git -C "$altra" \
    -c user.name=prova -c user.email=prova@example.org \
    commit -q --allow-empty -m "un commit dopo la configurazione"
  if ((secondi == 200)); then zitto cmake --build "$seconda" -j2; fi
  rm -rf "$b"
  zitto cmake -E chdir "$seconda" cpack -G TGZ -B "$b"
  atteso=$(TZ=UTC0 date -d "@$tempo" '+%Y-%m-%d %H:%M:%S')
  detto=$(TZ=UTC0 data_in_tarball "$b")
  if [ "$detto" = "$atteso" ]; then
    echo "dopo un nuovo commit: il tarball ha la sua data ($atteso)"
  else
    sbaglio "dopo un nuovo commit il tarball ha la data $detto, non" \
      "$atteso, quella del commit"
  fi
done
bilancio riproducibile "i pacchetti fatti in due cartelle sono gli stessi," \
  "e seguono i commit"
