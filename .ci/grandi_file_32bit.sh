#!/bin/bash
# A strings file over 4 GiB on a 32-bit system: the program built for armhf
# (cmake/arm-linux-gnueabihf.cmake, where off_t is 32 bits unless the build
# asks for 64), its dynamic symbols checked for the 32-bit-offset file
# calls, then command I run under qemu-arm on a sparse file of 4 GiB and a
# few bytes: the size it shows, the string at the file's end after the line
# end the file lacked, the file still sparse.
#   .ci/grandi_file_32bit.sh [BUILD_DIR]    (build-armhf by default)
set -euo pipefail
cd "$(dirname "$0")/.."
# zitto, sbaglio, bilancio, installa.
source .ci/comune.sh

cartella=${1:-build-armhf}
radice=/usr/arm-linux-gnueabihf
installa g++-arm-linux-gnueabihf qemu-user-static

# The program alone: its tests run in the other builds.
zitto cmake -S . -B "$cartella" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake \
  -DBUILD_TESTING=OFF -DRICERCA_AVVISI_ERRORI=ON
zitto cmake --build "$cartella" -j2 --target ricerca
programma=$(realpath "$cartella/ricerca")

# The names the program takes from the C library, without their versions.
simboli=$(arm-linux-gnueabihf-readelf --dyn-syms -W "$programma" |
  awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' | sort -u)
for nome in open openat pread pwrite fstat fstatat lstat stat ftruncate \
  truncate lseek fopen fseeko ftello mmap; do
  if grep -qx "$nome" <<<"$simboli"; then
    sbaglio "il programma chiama $nome, non ${nome}64: offset a 32 bit"
  fi
done
# The calls the strings file goes through, in their 64-bit form.
for nome in open64 pread64 fstat64 ftruncate64 lseek64; do
  grep -qx "$nome" <<<"$simboli" ||
    sbaglio "il programma non chiama $nome"
done

prova=$(mktemp -d)
trap 'rm -rf "$prova"' EXIT
stringhe=$prova/stringhe.txt
# 4 GiB and 3 bytes, all of them a hole: the last byte is no line end.
prima=$((4 * 1024 * 1024 * 1024 + 3))
truncate -s "$prima" "$stringhe"
if (($(du -k "$stringhe" | cut -f1) > 1024)); then
  echo "ERRORE: $prova non tiene i file sparsi: la prova non direbbe nulla"
  exit 1
fi

# The file exists: I asks for the string at once, then whether to store
# another ("n"); "e" leaves the menu.
stato=0
printf 'iCiao Mondo\nne' |
  (cd "$prova" && timeout 300 qemu-arm-static -L "$radice" "$programma") \
    >"$prova/uscita.txt" 2>&1 || stato=$?
if ((stato != 0)); then
  sbaglio "il programma è uscito con $stato"
fi
if ! grep -aqF "Dimensine attuale del file : $prima byte" "$prova/uscita.txt"
then
  sbaglio "la dimensione mostrata non è $prima byte; la fine dell'uscita:"
  tr -d '\0' <"$prova/uscita.txt" | tail -c 400
  echo
fi
# A line end first, then the string as I stores it (in lower case).
aggiunta=$'\nciao mondo\n'
dopo=$(stat -c %s "$stringhe")
((dopo == prima + ${#aggiunta})) ||
  sbaglio "dimensione $dopo dopo I, non $((prima + ${#aggiunta}))"
if ! cmp -s <(tail -c $((${#aggiunta} + 1)) "$stringhe") \
  <(printf '\0%s' "$aggiunta"); then
  sbaglio "la fine del file non è la stringa aggiunta:" \
    "$(tail -c $((${#aggiunta} + 1)) "$stringhe" | od -c | head -2)"
fi
occupati=$(du -k "$stringhe" | cut -f1)
((occupati <= 1024)) ||
  sbaglio "il file non è più sparso: $occupati KiB occupati"

bilancio "file oltre 4 GiB su armhf" \
  "simboli a 64 bit, dimensione giusta, stringa in fondo, file sparso"
