# shellcheck shell=bash
# A bare Debian 12 to run things in, made by debootstrap from the Debian
# mirror this machine's apt uses. Sourced (bash), after comune.sh, by
# macchina_nuda.sh and chroot_costruzione.sh; needs root:
#
#   bookworm FOLDER VARIANT [PACKAGE,...]
#                            debootstraps bookworm in FOLDER/bookworm, the
#                            path then in $radice: VARIANT minbase (apt and
#                            what is essential) or buildd (build-essential
#                            too), with the PACKAGEs; this machine's
#                            resolv.conf, and proc, dev and dev/pts mounted.
#                            At the script's end (its EXIT trap, which this
#                            sets) they are unmounted and FOLDER removed
#   smonta_bookworm          that cleanup, for a caller's own EXIT trap

# The mirror of this machine's own apt sources, where it names one.
specchio_debian() {
  local specchio
  specchio=$(sed -n 's/^URIs: *\([^ ]*\/debian\)\/*$/\1/p' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 || true)
  echo "${specchio:-http://deb.debian.org/debian}"
}

cartella_bookworm=
radice=
smonta_bookworm() {
  local punto
  [ -n "$radice" ] || return 0
  for punto in dev/pts dev proc; do
    if mountpoint -q "$radice/$punto"; then umount "$radice/$punto" || true; fi
  done
  # Only once every mount is gone, so that rm cannot reach the host's /dev.
  if ! grep -q " $radice/" /proc/mounts; then rm -rf "$cartella_bookworm"; fi
}

bookworm() {
  local includi=()
  cartella_bookworm=$1
  radice=$1/bookworm
  [ -z "${3:-}" ] || includi=(--include="$3")
  trap smonta_bookworm EXIT
  zitto debootstrap --variant="$2" "${includi[@]}" bookworm "$radice" \
    "$(specchio_debian)"
  cp /etc/resolv.conf "$radice/etc/resolv.conf"
  mount -t proc proc "$radice/proc"
  mount --bind /dev "$radice/dev"
  mount --bind /dev/pts "$radice/dev/pts"
}
