#!/bin/bash
# The packages as users get them, made from the default build in build/:
# the Debian package installed with dpkg, run from /usr/bin, its page found
# by man, then removed without a trace; the tarball and cmake --install
# holding the same files. (The Windows zip is windows_wine's: it runs
# ricerca.exe from it.) Needs root, for dpkg.
set -euo pipefail
cd "$(dirname "$0")/.."

errori=0
sbaglio() {
  echo "ERRORE: $*"
  errori=$((errori + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Exactly this build's packages, in a folder of their own.
for generatore in DEB TGZ; do
  if ! (cd build && cpack -G "$generatore" -B "$tmp/pacchetti") \
    >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    echo "ERRORE: cpack -G $generatore non riuscito"
    exit 1
  fi
done
versione=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
architettura=$(dpkg --print-architecture)
deb="$tmp/pacchetti/ricerca_${versione}_$architettura.deb"
tgz="$tmp/pacchetti/ricerca-$versione-Linux.tar.gz"
for pacchetto in "$deb" "$tgz"; do
  if [ ! -f "$pacchetto" ]; then
    echo "ERRORE: $(basename "$pacchetto") manca; cpack ha fatto: $(ls "$tmp/pacchetti")"
    exit 1
  fi
done

# --- The control fields.
campo() {
  local valore
  valore=$(dpkg-deb -f "$deb" "$1")
  [[ $valore =~ $2 ]] || sbaglio "$1 del pacchetto è \"$valore\""
}
campo Package '^ricerca$'
campo Version "^$versione\$"
campo Architecture "^$architettura\$"
campo Section '^utils$'
campo Recommends '^xdg-utils$'
campo Depends '(^|, )libc6( |,|$)'
campo Depends '(^|, )libstdc\+\+6( |,|$)'

# --- The same files in the Debian package, the tarball and cmake --install.
file_del_deb=$(dpkg-deb --fsys-tarfile "$deb" | tar t | grep -v '/$' |
  sed 's|^\./usr/||' | sort)
file_del_tgz=$(tar tzf "$tgz" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
cmake --install build --prefix "$tmp/prefisso" >/dev/null
file_installati=$(cd "$tmp/prefisso" && find . ! -type d | sed 's|^\./||' | sort)
attesi=$(printf '%s\n' bin/ricerca share/man/man1/ricerca.1.gz)
[ "$file_del_deb" = "$attesi" ] || sbaglio "il .deb ha: $file_del_deb"
[ "$file_del_tgz" = "$attesi" ] || sbaglio "il .tar.gz ha: $file_del_tgz"
[ "$file_installati" = "$attesi" ] || sbaglio "cmake --install ha messo: $file_installati"
# The page as Debian ships pages: gzip -9n, no name nor time inside.
gzip -9nc build/doc/ricerca.1 | cmp -s - "$tmp/prefisso/share/man/man1/ricerca.1.gz" ||
  sbaglio "ricerca.1.gz installata non è gzip -9n di build/doc/ricerca.1"

# --- Installed, run, found by man, removed.
if dpkg -s ricerca >/dev/null 2>&1; then
  echo "ricerca era già installato (da una prova interrotta?): lo tolgo"
  dpkg -r ricerca >/dev/null
fi
# Which of the package's paths (folders such as /usr/bin) were there before.
dpkg-deb --fsys-tarfile "$deb" | tar t | sed 's|^\.||; s|\(.\)/$|\1|' |
  while read -r percorso; do
    if [ -e "$percorso" ]; then echo "$percorso"; fi
  done >"$tmp/prima"
dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1 || {
  cat "$tmp/dpkg.log"
  echo "ERRORE: dpkg -i non riuscito"
  exit 1
}
dpkg -L ricerca >"$tmp/elenco"

cartella=$(mktemp -d "$tmp/ricerca.XXXXXX")
printf 'il gatto e la gatta\ngattone gatto\n' >"$cartella/stringhe.txt"
if (cd "$cartella" && printf 'rgatto\nnne' | /usr/bin/ricerca >"$tmp/uscita"); then
  grep -qF "La stringa e' presente nel file 2 volte" "$tmp/uscita" &&
    grep -qF "E' presente come sottostringa 1 volte" "$tmp/uscita" ||
    sbaglio "/usr/bin/ricerca ha contato male: $(grep volte "$tmp/uscita")"
  [ -s "$cartella/indexs.html" ] || sbaglio "/usr/bin/ricerca non ha scritto indexs.html"
else
  sbaglio "/usr/bin/ricerca è uscito con $?"
fi

pagina=$(man -w ricerca 2>&1) || true
[ "$pagina" = /usr/share/man/man1/ricerca.1.gz ] ||
  sbaglio "man -w ricerca dice: $pagina"
MANWIDTH=80 man ricerca >"$tmp/pagina" 2>&1 || sbaglio "man ricerca è uscito con $?"
grep -q "^ricerca $versione " "$tmp/pagina" ||
  sbaglio "man ricerca non mostra la versione $versione: $(tail -1 "$tmp/pagina")"

dpkg -r ricerca >"$tmp/dpkg.log" 2>&1 || {
  cat "$tmp/dpkg.log"
  sbaglio "dpkg -r non riuscito"
}
while read -r percorso; do
  [ "$percorso" = /. ] && continue
  if { [ -e "$percorso" ] || [ -L "$percorso" ]; } &&
    ! grep -qxF "$percorso" "$tmp/prima"; then
    sbaglio "rimasto dopo dpkg -r: $percorso"
  fi
done <"$tmp/elenco"

if ((errori)); then
  echo "$errori controlli falliti"
  exit 1
fi
echo "pacchetti: ricerca_${versione}_$architettura.deb e ricerca-$versione-Linux.tar.gz a posto"
