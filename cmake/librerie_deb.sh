#!/bin/bash
# The C and C++ libraries of another Debian architecture, unpacked with
# their symbols files, so that dpkg-shlibdeps finds the Depends of a program
# cross-built for it (cmake/pacchetti.cmake). Nothing is installed: apt
# runs with a state of its own inside the folder, and the packages are only
# unpacked there. (Installing them, as libc6:arm64, would put a second C
# library where qemu looks for the cross compiler's, and programs mixing
# the two hang.)
#
#   cmake/librerie_deb.sh ARCHITECTURE FOLDER
#   e.g. cmake/librerie_deb.sh arm64 build-arm64/librerie-deb
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "uso: $0 ARCHITETTURA CARTELLA" >&2
  exit 2
fi
architettura=$1
cartella=$(realpath -m "$2")
# What the program links: the C library, the C++ library, libgcc_s.
pacchetti=(libc6 libstdc++6 libgcc-s1)

mkdir -p "$cartella/apt/lists/partial" "$cartella/apt/archives/partial" \
  "$cartella/deb"
apt=(apt-get -q
  -o "Dir::State::Lists=$cartella/apt/lists"
  -o "Dir::Cache=$cartella/apt"
  -o "APT::Architecture=$architettura"
  -o "APT::Architectures::=$architettura"
  -o "APT::Sandbox::User=$(id -un)"
  -o Debug::NoLocking=1)
"${apt[@]}" update >"$cartella/apt/update.log" 2>&1 || {
  cat "$cartella/apt/update.log"
  echo "ERRORE: apt-get update per $architettura non riuscito" >&2
  exit 1
}
rm -f "$cartella"/deb/*.deb
(cd "$cartella/deb" && "${apt[@]}" download "${pacchetti[@]}")
for deb in "$cartella"/deb/*.deb; do
  nome=$(dpkg-deb -f "$deb" Package)
  rm -rf "${cartella:?}/$nome"
  dpkg-deb -R "$deb" "$cartella/$nome"
  echo "$nome $(dpkg-deb -f "$deb" Version) ($architettura): in $cartella/$nome"
done
