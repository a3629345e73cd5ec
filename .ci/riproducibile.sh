#!/bin/bash
# Reproducible packages: a second build of the program, in a folder of its
# own (build-riproducibile/, without the tests: a minute or so), must make
# the same .deb and .tar.gz as the given build, byte for byte. Neither is
# given SOURCE_DATE_EPOCH: both take the last commit's time
# (cmake/riproducibile.cmake).
#
#   .ci/riproducibile.sh [BUILD_DIR]   (build/)
set -euo pipefail
cd "$(dirname "$0")/.."

prima=${1:-build}
seconda=build-riproducibile

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# zitto, sbaglio, bilancio.
source .ci/comune.sh

rm -rf "$seconda"
zitto cmake -S . -B "$seconda" -DBUILD_TESTING=OFF
zitto cmake --build "$seconda" -j2
for cartella in "$prima" "$seconda"; do
  zitto cmake -E chdir "$cartella" cpack -G "DEB;TGZ" -B "$tmp/$cartella"
done

for pacchetto in "$tmp/$prima"/*.deb "$tmp/$prima"/*.tar.gz; do
  nome=$(basename "$pacchetto")
  if cmp "$pacchetto" "$tmp/$seconda/$nome"; then
    echo "$nome: gli stessi byte in $prima/ e in $seconda/"
    continue
  fi
  sbaglio "$nome differisce tra $prima/ e $seconda/; i suoi file:"
  for cartella in "$prima" "$seconda"; do
    mkdir "$tmp/x-$cartella"
    tar xf "$tmp/$cartella/$nome" -C "$tmp/x-$cartella" 2>/dev/null ||
      dpkg-deb -R "$tmp/$cartella/$nome" "$tmp/x-$cartella"
    (cd "$tmp/x-$cartella" && find . -type f -exec md5sum {} + | sort -k2) \
      >"$tmp/md5-$cartella"
    rm -rf "$tmp/x-$cartella"
  done
  if diff "$tmp/md5-$prima" "$tmp/md5-$seconda"; then
    echo "(nessuno: differiscono le date o l'archivio stesso)"
  fi
done
bilancio riproducibile "i pacchetti di $prima/ e di $seconda/ sono gli stessi"
# Kept where the packages differ, to be looked at.
rm -rf "$seconda"
