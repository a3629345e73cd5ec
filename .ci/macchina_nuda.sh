#!/bin/bash
# The README's commands, one after the other, on a bare Debian 12 machine:
# a minimal bookworm made by debootstrap with only git and sudo, a user in
# the sudo group cloning this commit and running ./prepara.sh programma
# from another folder, which must install what the build needs, build the
# program and start it there (the end of input then ends it at the menu).
# Then ./prepara.sh pacchetto, which must make the Debian package and
# install it: /usr/bin/ricerca must show the menu and `man ricerca` the
# page; the package is then removed with what it brought. Then
# ./prepara.sh programma as root once sudo and cmake are gone: prepara.sh
# must install without sudo.
# Needs root (for debootstrap, chroot and the mounts) and the Debian mirror
# this machine's apt uses (.ci/bookworm.sh).
#
#   .ci/macchina_nuda.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sorgenti=$PWD

# zitto; bookworm.
source .ci/comune.sh
source .ci/bookworm.sh

tmp=$(mktemp -d)
inizio=$SECONDS
bookworm "$tmp" minbase git,sudo,ca-certificates
echo "macchina nuda: bookworm con git e sudo in $((SECONDS - inizio)) s"

zitto chroot "$radice" useradd -m -s /bin/bash -G sudo utente
echo 'utente ALL=(ALL) NOPASSWD: ALL' >"$radice/etc/sudoers.d/utente"
chmod 440 "$radice/etc/sudoers.d/utente"
zitto git clone -q "$sorgenti" "$radice/home/utente/ricerca"
zitto chroot "$radice" chown -R utente: /home/utente/ricerca

# prepara.sh programma run from FOLDER, the README's piped I as its input:
# the program must start and show the menu, then end with status 0, having
# made stringhe.txt in FOLDER, not among the sources.
prepara_da() {
  local chi=$1 sorgenti=$2 cartella=$3 esito=0
  chroot "$radice" su - "$chi" -c \
    "mkdir -p $cartella && cd $cartella &&
     printf 'is\nGatto\nne' | $sorgenti/prepara.sh programma" \
    >"$tmp/prepara.log" 2>&1 || esito=$?
  if [ "$esito" -ne 0 ] || ! grep -q "Digita la scelta" "$tmp/prepara.log"
  then
    cat "$tmp/prepara.log"
    echo "ERRORE: ./prepara.sh programma ($chi) è finito con $esito" \
      "senza mostrare il menu"
    exit 1
  fi
  if ! grep -qsx gatto "$radice$cartella/stringhe.txt" ||
    [ -e "$radice$sorgenti/stringhe.txt" ]; then
    cat "$tmp/prepara.log"
    echo "ERRORE: ./prepara.sh programma ($chi) non ha lavorato in $cartella"
    exit 1
  fi
  grep '^=== installo' "$tmp/prepara.log" || true
}

# COMMAND as utente, its output in $tmp/comando.log, shown if it fails.
da_utente() {
  if ! chroot "$radice" su - utente -c "$1" >"$tmp/comando.log" 2>&1; then
    cat "$tmp/comando.log"
    echo "ERRORE: non riuscito, da utente: $1"
    exit 1
  fi
}

inizio=$SECONDS
prepara_da utente /home/utente/ricerca /home/utente/altrove
echo "macchina nuda: prepara.sh programma, da utente con sudo, da un'altra" \
  "cartella: $((SECONDS - inizio)) s"

# The package as the README makes and installs it, then tried as a user
# would.
inizio=$SECONDS
da_utente "cd ricerca && ./prepara.sh pacchetto </dev/null"
grep -E '^=== installo|newly installed' "$tmp/comando.log" || true
da_utente "printf e | /usr/bin/ricerca"
grep -q "Digita la scelta" "$tmp/comando.log" || {
  cat "$tmp/comando.log"
  echo "ERRORE: /usr/bin/ricerca non ha mostrato il menu"
  exit 1
}
da_utente "man -P cat ricerca"
grep -q "ricerca di stringhe e sottostringhe in un file" "$tmp/comando.log" || {
  cat "$tmp/comando.log"
  echo "ERRORE: man ricerca non ha mostrato la pagina"
  exit 1
}
# Removed as the README says, with what it brought (xdg-utils, which it
# recommends, and all that pulled in).
installato_nella_radice() {
  [ "$(chroot "$radice" dpkg-query -W -f='${db:Status-Abbrev}' "$1" \
    2>/dev/null)" = "ii " ]
}
installato_nella_radice xdg-utils || {
  echo "ERRORE: prepara.sh pacchetto non ha installato xdg-utils," \
    "raccomandato dal pacchetto"
  exit 1
}
da_utente "sudo DEBIAN_FRONTEND=noninteractive apt remove -y --autoremove ricerca"
if [ -e "$radice/usr/bin/ricerca" ] || installato_nella_radice xdg-utils; then
  echo "ERRORE: apt remove --autoremove ricerca ha lasciato /usr/bin/ricerca" \
    "o xdg-utils"
  exit 1
fi
echo "macchina nuda: prepara.sh pacchetto, ricerca e man ricerca, da utente:" \
  "$((SECONDS - inizio)) s"

# As root, with no sudo left and cmake removed, so that the install runs.
zitto chroot "$radice" env SUDO_FORCE_REMOVE=yes DEBIAN_FRONTEND=noninteractive \
  apt-get purge -y sudo cmake
zitto git clone -q "$sorgenti" "$radice/root/ricerca"
inizio=$SECONDS
prepara_da root /root/ricerca /root/altrove
echo "macchina nuda: prepara.sh programma, da root senza sudo:" \
  "$((SECONDS - inizio)) s"
