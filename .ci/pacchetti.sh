#!/bin/bash
# The packages as users get them, made from a build folder: the Debian
# package's fields and files, lintian's verdict (nothing at all, pedantic
# and informational tags included), the hardening of its program
# (.ci/protezioni.sh), its copyright and changelog; the tarball and
# cmake --install holding the same files. A package of this machine's
# architecture is also installed with dpkg, run from /usr/bin, its page
# found by man, then removed without a trace. (The Windows zip is
# windows_wine's: it runs ricerca.exe from it.) Needs root, for dpkg.
#
#   .ci/pacchetti.sh [BUILD_DIR [ARCHITECTURE]]   (build/, dpkg's own)
set -euo pipefail
cd "$(dirname "$0")/.."

costruzione=${1:-build}
nativa=$(dpkg --print-architecture)
architettura=${2:-$nativa}
# sbaglio, bilancio.
source .ci/comune.sh

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Exactly this build's packages, in a folder of their own.
if ! (cd "$costruzione" && cpack -G "DEB;TGZ" -B "$tmp/pacchetti") \
  >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "ERRORE: cpack -G \"DEB;TGZ\" non riuscito"
  exit 1
fi
versione=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' \
  "$costruzione/CMakeCache.txt")
processore=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' \
  "$costruzione"/CMakeFiles/*/CMakeSystem.cmake)
deb="$tmp/pacchetti/ricerca_${versione}_$architettura.deb"
tgz="$tmp/pacchetti/ricerca-$versione-Linux-$processore.tar.gz"
for pacchetto in "$deb" "$tgz"; do
  if [ ! -f "$pacchetto" ]; then
    echo "ERRORE: $(basename "$pacchetto") manca; cpack ha fatto: $(ls "$tmp/pacchetti")"
    exit 1
  fi
done
echo "--- dpkg-deb -I $(basename "$deb")"
dpkg-deb -I "$deb"
echo "--- dpkg-deb -c $(basename "$deb")"
dpkg-deb -c "$deb"

# --- The control fields.
campo() {
  local valore
  valore=$(dpkg-deb -f "$deb" "$1")
  [[ $valore =~ $2 ]] || sbaglio "$1 del pacchetto è \"$valore\""
}
campo Package '^ricerca$'
campo Version "^$versione\$"
campo Architecture "^$architettura\$"
campo Multi-Arch '^foreign$'
campo Section '^utils$'
campo Priority '^optional$'
campo Recommends '^xdg-utils$'
for libreria in libc6 libgcc-s1 'libstdc\+\+6'; do
  campo Depends "(^|, )$libreria \\(>= [0-9.]+\\)(,|$)"
done

# --- The same files in the Debian package, the tarball and cmake --install.
file_del_deb=$(dpkg-deb --fsys-tarfile "$deb" | tar t | grep -v '/$' |
  sed 's|^\./usr/||' | sort)
file_del_tgz=$(tar tzf "$tgz" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
cmake --install "$costruzione" --prefix "$tmp/prefisso" >/dev/null
file_installati=$(cd "$tmp/prefisso" && find . ! -type d | sed 's|^\./||' | sort)
attesi=$(printf '%s\n' bin/ricerca share/doc/ricerca/changelog.gz \
  share/doc/ricerca/copyright share/man/man1/ricerca.1.gz)
[ "$file_del_deb" = "$attesi" ] || sbaglio "il .deb ha: $file_del_deb"
[ "$file_del_tgz" = "$attesi" ] || sbaglio "il .tar.gz ha: $file_del_tgz"
[ "$file_installati" = "$attesi" ] || sbaglio "cmake --install ha messo: $file_installati"
# The page and the changelog as Debian ships them: gzip -9n, no name nor
# time inside.
for compresso in doc/ricerca.1:share/man/man1/ricerca.1.gz \
  doc/changelog:share/doc/ricerca/changelog.gz; do
  gzip -9nc "$costruzione/${compresso%%:*}" |
    cmp -s - "$tmp/prefisso/${compresso#*:}" ||
    sbaglio "${compresso#*:} installato non è gzip -9n di ${compresso%%:*}"
done

# --- The package's own files, as they are in it.
mkdir "$tmp/contenuto"
dpkg-deb -x "$deb" "$tmp/contenuto"
documenti="$tmp/contenuto/usr/share/doc/ricerca"
zcat "$documenti/changelog.gz" >"$tmp/changelog"
for voce in Source:ricerca "Version:$versione" Distribution:unstable; do
  valore=$(dpkg-parsechangelog -l "$tmp/changelog" -S "${voce%%:*}")
  [ "$valore" = "${voce#*:}" ] ||
    sbaglio "changelog: ${voce%%:*} è \"$valore\", non \"${voce#*:}\""
done
# The copyright file: DEP-5, the licence of LICENSE word for word.
dep5=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
[ "$(head -1 "$documenti/copyright")" = "Format: $dep5" ] ||
  sbaglio "copyright non è nel formato DEP-5: $(head -1 "$documenti/copyright")"
titolare=$(sed -n 's/^Copyright (c) //p' LICENSE)
grep -qxF "Copyright: $titolare" "$documenti/copyright" ||
  sbaglio "copyright non nomina \"$titolare\" di LICENSE"
# The text after the last "License: Expat", one space in, " ." if empty.
awk '/^License: Expat$/ { testo = ""; next } { testo = testo $0 "\n" }
  END { printf "%s", testo }' "$documenti/copyright" |
  sed 's/^ //; s/^\.$//' >"$tmp/licenza"
sed '1,/^Copyright (c) /d' LICENSE | sed '1{/^$/d}' >"$tmp/licenza_attesa"
cmp -s "$tmp/licenza" "$tmp/licenza_attesa" || {
  sbaglio "la licenza del file copyright non è quella di LICENSE:"
  diff "$tmp/licenza_attesa" "$tmp/licenza" | head -10 || true
}

# --- lintian: not a word, not even the pedantic and informational tags.
# As root it warns that it runs as root: it runs as nobody here.
lintian_come=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$tmp" "$tmp/pacchetti"
  chmod 644 "$deb"
  lintian_come=(runuser -u nobody -- env HOME=/tmp TMPDIR=/tmp)
fi
# From /: the sources may lie in a folder only root may enter (mktemp -d).
detto=$(cd / && "${lintian_come[@]}" lintian --pedantic -I -E "$deb" 2>&1) ||
  sbaglio "lintian è uscito con $?"
if [ -n "$detto" ]; then
  echo "$detto"
  sbaglio "lintian --pedantic -I -E ha detto qualcosa di $(basename "$deb")"
else
  echo "lintian --pedantic -I -E $(basename "$deb"): nulla da dire"
fi

# --- The program as the package ships it: hardened.
bash .ci/protezioni.sh "$tmp/contenuto/usr/bin/ricerca" "$costruzione" ||
  sbaglio "protezioni di /usr/bin/ricerca"

if [ "$architettura" = "$nativa" ]; then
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
else
  echo "$(basename "$deb"): di un'altra architettura ($nativa qui)," \
    "non installato"
fi

bilancio pacchetti "$(basename "$deb") e $(basename "$tgz") a posto"
