#!/bin/bash
# The README's first command on a bare Debian 12 machine: a minimal
# bookworm made by debootstrap with only git and sudo, a user in the sudo
# group cloning this commit and running ./prepara.sh programma, which must
# install what the build needs, build the program and start it (the end of
# input then ends it at the menu). Then the same as root once sudo and
# cmake are gone: prepara.sh must install without sudo. Needs root (for
# debootstrap, chroot and the mounts) and the Debian mirror this machine's
# apt uses.
#
#   .ci/macchina_nuda.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sorgenti=$PWD

tmp=$(mktemp -d)
radice="$tmp/bookworm"
smonta() {
  local punto
  for punto in dev/pts dev proc; do
    if mountpoint -q "$radice/$punto"; then umount "$radice/$punto" || true; fi
  done
  rm -rf "$tmp"
}
trap smonta EXIT
# zitto.
source .ci/comune.sh

# The mirror of this machine's own apt sources, where it names one.
specchio=$(sed -n 's/^URIs: *\([^ ]*\/debian\)\/*$/\1/p' \
  /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 || true)
[ -n "$specchio" ] || specchio=http://deb.debian.org/debian

inizio=$SECONDS
zitto debootstrap --variant=minbase --include=git,sudo,ca-certificates \
  bookworm "$radice" "$specchio"
cp /etc/resolv.conf "$radice/etc/resolv.conf"
mount -t proc proc "$radice/proc"
mount --bind /dev "$radice/dev"
mount --bind /dev/pts "$radice/dev/pts"
echo "macchina nuda: bookworm con git e sudo in $((SECONDS - inizio)) s"

zitto chroot "$radice" useradd -m -s /bin/bash -G sudo utente
echo 'utente ALL=(ALL) NOPASSWD: ALL' >"$radice/etc/sudoers.d/utente"
chmod 440 "$radice/etc/sudoers.d/utente"
zitto git clone -q "$sorgenti" "$radice/home/utente/ricerca"
zitto chroot "$radice" chown -R utente: /home/utente/ricerca

# prepara.sh programma, its input only the end: the program must start and
# show the menu, then end with status 0.
prepara_da() {
  local chi=$1 cartella=$2 esito=0
  chroot "$radice" su - "$chi" -c \
    "cd $cartella && ./prepara.sh programma </dev/null" \
    >"$tmp/prepara.log" 2>&1 || esito=$?
  if [ "$esito" -ne 0 ] || ! grep -q "Digita la scelta" "$tmp/prepara.log"
  then
    cat "$tmp/prepara.log"
    echo "ERRORE: ./prepara.sh programma ($chi) è finito con $esito" \
      "senza mostrare il menu"
    exit 1
  fi
  grep '^=== installo' "$tmp/prepara.log" || true
}

inizio=$SECONDS
prepara_da utente /home/utente/ricerca
echo "macchina nuda: prepara.sh programma, da utente con sudo:" \
  "$((SECONDS - inizio)) s"

# As root, with no sudo left and cmake removed, so that the install runs.
zitto chroot "$radice" env SUDO_FORCE_REMOVE=yes DEBIAN_FRONTEND=noninteractive \
  apt-get purge -y sudo cmake
zitto git clone -q "$sorgenti" "$radice/root/ricerca"
inizio=$SECONDS
prepara_da root /root/ricerca
echo "macchina nuda: prepara.sh programma, da root senza sudo:" \
  "$((SECONDS - inizio)) s"
