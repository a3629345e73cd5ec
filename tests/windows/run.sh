#!/bin/bash
# ricerca on Windows, under wine. Cross-compiles ricerca.exe with mingw-w64,
# packs it into the zip users get and takes it from there, checks that it
# needs no DLL beyond Windows' own, runs piped sessions under wine and with
# the Linux build side by side on the same strings files and compares what
# they show and write (line ends aside), then drives ricerca.exe at a wine
# console (console_wine.py).
#
#   tests/windows/run.sh LINUX_RICERCA [MINGW_BUILD_DIR]   (default build-mingw/)
#
# Exits 77 (skipped) when mingw-w64, wine or python3 are missing.
set -euo pipefail

qui=$(cd "$(dirname "$0")" && pwd)
sorgenti=$(cd "$qui/../.." && pwd)
linux=$(realpath "$1")
costruzione=$(realpath -m "${2:-$sorgenti/build-mingw}")

mancanti=""
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  mancanti+=" g++-mingw-w64-x86-64-posix"
command -v wine >/dev/null || mancanti+=" wine"
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null ||
  mancanti+=" wine64"
command -v python3 >/dev/null || mancanti+=" python3"
if [ -n "$mancanti" ]; then
  echo "saltato, mancano:$mancanti (apt-get install g++-mingw-w64-x86-64-posix wine wine64 python3)"
  exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ricerca-wine.XXXXXX")
export WINEPREFIX="$tmp/prefisso" WINEDEBUG=-all LC_ALL=C.UTF-8
# No Mono or Gecko installers at the prefix's creation, and no windows.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
finisci() {
  if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap finisci EXIT
# zitto, sbaglio, bilancio.
source "$sorgenti/.ci/comune.sh"

# --- The cross build, and its zip as users get it: ricerca.exe, the text
# on how to start it and the licence (with CR LF line ends, for Notepad),
# nothing else. Every run below is of the ricerca.exe unpacked from it.
# RICERCA_AVVISI_ERRORI comes from the build that runs the test: the
# Windows files get the same warnings, errors where that build has them so.
zitto cmake -S "$sorgenti" -B "$costruzione" \
  -DCMAKE_TOOLCHAIN_FILE="$sorgenti/cmake/mingw-w64.cmake" -DBUILD_TESTING=OFF \
  -DRICERCA_AVVISI_ERRORI="${RICERCA_AVVISI_ERRORI:-OFF}"
zitto cmake --build "$costruzione" -j2
zitto cmake -E chdir "$costruzione" cpack -G ZIP -B "$tmp/pacchetto"
zip=$(echo "$tmp"/pacchetto/ricerca-*-win64.zip)
[ -f "$zip" ] || { echo "ERRORE: cpack non ha fatto lo zip: $zip"; exit 1; }
mkdir "$tmp/zip"
zitto cmake -E chdir "$tmp/zip" cmake -E tar xf "$zip"
cartella=$(basename "$zip" .zip)
contenuto=$(cd "$tmp/zip" && find . -type f | sort | tr '\n' ' ')
attesi="LEGGIMI.txt LICENSE.txt ricerca.exe"
[ "$contenuto" = "$(printf "./$cartella/%s " $attesi)" ] ||
  sbaglio "lo zip contiene: $contenuto"
for testo in LEGGIMI.txt LICENSE.txt; do
  testo="$tmp/zip/$cartella/$testo"
  [ "$(grep -c $'\r$' "$testo")" = "$(wc -l <"$testo")" ] ||
    sbaglio "$(basename "$testo") non ha tutte le righe in CR LF"
done
tr -d '\r' <"$tmp/zip/$cartella/LICENSE.txt" | cmp -s - "$sorgenti/LICENSE" ||
  sbaglio "LICENSE.txt dello zip non è LICENSE"
exe="$tmp/zip/$cartella/ricerca.exe"
for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p'); do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-* | shell32.dll | \
      ole32.dll | user32.dll | advapi32.dll) ;;
    *) sbaglio "ricerca.exe ha bisogno di $dll, che Windows non ha" ;;
  esac
done
# Hardened as MinGW can (cmake/protezioni.cmake): ASLR with 64-bit
# addresses and no execution of data, in the header; the stack protector
# and the checked copies of string functions, libssp's, linked in (their
# names are in the build's ricerca.exe; the zip's is stripped).
caratteristiche=$(x86_64-w64-mingw32-objdump -p "$exe")
for voce in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
  grep -qw "$voce" <<<"$caratteristiche" || sbaglio "ricerca.exe senza $voce"
done
simboli=$(x86_64-w64-mingw32-nm "$costruzione/ricerca.exe")
for simbolo in __stack_chk_fail __chk_fail; do
  grep -qw "$simbolo" <<<"$simboli" || sbaglio "ricerca.exe senza $simbolo"
done

# --- A wine prefix of our own, its server kept up between the runs.
mkdir "$WINEPREFIX"
zitto wineserver -p
zitto wineboot -i

# The opener of HTML files in the prefix: a stub that writes the path it
# gets into aperto.txt, or a program that does not exist. (Without Gecko the
# prefix does not even tie .html to htmlfile.)
zitto wine reg add 'HKCR\.html' /ve /d htmlfile /f
associa_html() {
  zitto wine reg add 'HKCR\htmlfile\shell\open\command' /ve /d "$1" /f
}
mkdir "$tmp/xdg-ok" "$tmp/xdg-ko"
printf '#!/bin/sh\nexit 0\n' >"$tmp/xdg-ok/xdg-open"
printf '#!/bin/sh\nexit 1\n' >"$tmp/xdg-ko/xdg-open"
chmod +x "$tmp/xdg-ok/xdg-open" "$tmp/xdg-ko/xdg-open"

# esegui CASE KEYS [LINUX_OPENER_DIR]: the same keys (printf escapes) piped
# to the Linux build and to ricerca.exe, each in a fresh copy of
# $tmp/CASE/iniziale; their screens must be the same, line ends aside.
# A fourth argument, a grep -E pattern, leaves the lines it matches out of
# the screens' comparison: those that differ by platform on purpose.
esegui() {
  local caso=$1 tasti=$2 opener=${3:-$tmp/xdg-ok} diversi=${4:-}
  local d="$tmp/$caso"
  rm -rf "$d/linux" "$d/windows"
  cp -a "$d/iniziale" "$d/linux"
  cp -a "$d/iniziale" "$d/windows"
  (cd "$d/linux" && printf "$tasti" | PATH="$opener:$PATH" timeout 120 "$linux" >"$d/linux.out") ||
    sbaglio "$caso: il programma Linux è uscito con $?"
  (cd "$d/windows" && printf "$tasti" | timeout 120 wine "$exe" >"$d/windows.out" 2>"$d/windows.err") ||
    sbaglio "$caso: ricerca.exe è uscito con $?"
  local filtro=(cat)
  [ -n "$diversi" ] && filtro=(grep -Ev "$diversi")
  if ! cmp -s <(tr -d '\r' <"$d/windows.out" | "${filtro[@]}") \
    <("${filtro[@]}" <"$d/linux.out"); then
    sbaglio "$caso: lo schermo sotto wine differisce da quello Linux:"
    diff <(tr -d '\r' <"$d/windows.out" | "${filtro[@]}") \
      <("${filtro[@]}" <"$d/linux.out") | head -20 || true
  fi
  for lato in linux windows; do
    if compgen -G "$d/$lato/.indexs.html.tmp-*" >/dev/null; then
      sbaglio "$caso: report temporaneo rimasto ($lato)"
    fi
  done
}
nuovo_caso() {
  rm -rf "${tmp:?}/$1"
  mkdir -p "$tmp/$1/iniziale"
}

# --- Searches, on a LF and on a CR LF strings file (its last line without
# a line end): the same counts on the screen, the same report to the byte
# (both platforms write it with LF).
righe=('Il gatto e la gatta' 'gattone  gatto GATTO'
  'sottogatto più gatto <b>&amp;' $'perché \xe8 così gattopiù' '' 'gatto')
for fine in lf crlf; do
  for testo in gatto più; do
    caso="ricerca_${fine}_$testo"
    nuovo_caso "$caso"
    a_capo=$'\n'
    [ "$fine" = crlf ] && a_capo=$'\r\n'
    contenuto=""
    for riga in "${righe[@]}"; do contenuto+="$riga$a_capo"; done
    printf '%s' "${contenuto%"$a_capo"}" >"$tmp/$caso/iniziale/stringhe.txt"
    esegui "$caso" "r$testo\nnne"
    grep -q "E' presente come sottostringa [1-9]" "$tmp/$caso/linux.out" ||
      sbaglio "$caso: la ricerca non ha trovato nulla: il caso non prova niente"
    cmp -s "$tmp/$caso/windows/indexs.html" "$tmp/$caso/linux/indexs.html" ||
      sbaglio "$caso: il report sotto wine differisce da quello Linux"
  done
done

# --- String entry: the strings file gets CR LF line ends on Windows, and
# an append completes a last line that lacks its line end.
#        case        strings file before  keys                expected after
voci=(
  'nuovo'            ''                   'isxCiao Più\nne'   'ciao più\r\n'
  'senza_a_capo'     'uno\r\ndue'         'iCiao Più\nne'     'uno\r\ndue\r\nciao più\r\n'
  'lf'               'uno\ndue\n'         'iCiao Più\nne'     'uno\ndue\nciao più\r\n'
  'mezzo_a_capo'     'uno\r\ndue\r'       'iCiao Più\nne'     'uno\r\ndue\r\nciao più\r\n'
)
for ((i = 0; i < ${#voci[@]}; i += 4)); do
  caso="inserimento_${voci[i]}"
  nuovo_caso "$caso"
  [ -n "${voci[i + 1]}" ] && printf "${voci[i + 1]}" >"$tmp/$caso/iniziale/stringhe.txt"
  esegui "$caso" "${voci[i + 2]}"
  cmp -s "$tmp/$caso/windows/stringhe.txt" <(printf "${voci[i + 3]}") ||
    sbaglio "$caso: stringhe.txt sotto wine è $(od -c "$tmp/$caso/windows/stringhe.txt" | head -3)"
  cmp -s <(tr -d '\r' <"$tmp/$caso/windows/stringhe.txt") \
    <(tr -d '\r' <"$tmp/$caso/linux/stringhe.txt") ||
    sbaglio "$caso: stringhe.txt sotto wine e Linux hanno righe diverse"
done

# --- Viewing the last report: missing; opened (the opener gets the
# report's absolute path); an opener that cannot start (the message and a
# pause, as on Linux).
nuovo_caso visualizza_nessuna
esegui visualizza_nessuna 'vxe'
grep -q "Non e' stata effettuata nessuna ricerca" "$tmp/visualizza_nessuna/linux.out" ||
  sbaglio "visualizza_nessuna: messaggio mancante"

nuovo_caso visualizza_aperta
echo '<html></html>' >"$tmp/visualizza_aperta/iniziale/indexs.html"
associa_html 'cmd.exe /c echo %1>aperto.txt'
esegui visualizza_aperta 've'
aperto="$tmp/visualizza_aperta/windows/aperto.txt"
for _ in $(seq 50); do [ -s "$aperto" ] && break; sleep 0.1; done
atteso=$(winepath -w "$tmp/visualizza_aperta/windows/indexs.html" 2>/dev/null | tr -d '\r')
[ -s "$aperto" ] && [ "$(tr -d '\r\n' <"$aperto")" = "$atteso" ] ||
  sbaglio "visualizza_aperta: il visualizzatore non ha avuto $atteso"

nuovo_caso visualizza_fallita
echo '<html></html>' >"$tmp/visualizza_fallita/iniziale/indexs.html"
associa_html 'C:\nessuno\visore.exe "%1"'
# The cause and the report's address are each platform's own.
esegui visualizza_fallita 'vxe' "$tmp/xdg-ko" $'^\t(\\(|Il report è in file:///)'
for lato in linux windows; do
  uscita=$(tr -d '\r' <"$tmp/visualizza_fallita/$lato.out")
  grep -q "Impossibile aprire indexs.html" <<<"$uscita" ||
    sbaglio "visualizza_fallita: messaggio mancante ($lato)"
  grep -q "Il report è in file:///" <<<"$uscita" ||
    sbaglio "visualizza_fallita: indirizzo del report mancante ($lato)"
done
grep -q "(file non trovato: il report o il programma associato" \
  "$tmp/visualizza_fallita/windows.out" ||
  sbaglio "visualizza_fallita: causa mancante sotto wine"
grep -q "file:///Z:/.*/visualizza_fallita/windows/indexs.html" \
  "$tmp/visualizza_fallita/windows.out" ||
  sbaglio "visualizza_fallita: indirizzo sbagliato sotto wine"

# --- A strings file that is not a regular file: a FIFO, an endless
# device, a folder. Told at once by I and by R with the same cause as on
# Linux, never waited on.
for tipo in fifo dispositivo cartella; do
  for comando in i r; do
    caso="illeggibile_${tipo}_$comando"
    nuovo_caso "$caso"
    case $tipo in
      fifo) mkfifo "$tmp/$caso/iniziale/stringhe.txt" ;;
      dispositivo) ln -s /dev/zero "$tmp/$caso/iniziale/stringhe.txt" ;;
      cartella) mkdir "$tmp/$caso/iniziale/stringhe.txt" ;;
    esac
    esegui "$caso" "${comando}xe"
    grep -q "stringhe.txt esiste ma non pu" "$tmp/$caso/linux.out" ||
      sbaglio "$caso: messaggio mancante"
    grep -q "^	(" "$tmp/$caso/linux.out" || sbaglio "$caso: causa mancante"
  done
done

# --- A folder where the report goes: the search says why it cannot be
# written, with the same cause as on Linux.
nuovo_caso report_cartella
printf 'gatto\n' >"$tmp/report_cartella/iniziale/stringhe.txt"
mkdir "$tmp/report_cartella/iniziale/indexs.html"
esegui report_cartella "rgatto\nne"
grep -q "(è una cartella)" "$tmp/report_cartella/linux.out" ||
  sbaglio "report_cartella: causa mancante"

# --- A report made read-only: refused before anything is written, the
# temporary file included, with the cause; the old report as it was. The
# folder is made immutable where chattr can, so that a temporary file
# could not be made either: the cause must still be the protection. (Not
# beside Linux: as root the Linux build may write the report.)
nuovo_caso report_protetto
d="$tmp/report_protetto"
printf 'gatto\n' >"$d/iniziale/stringhe.txt"
printf 'vecchio\n' >"$d/iniziale/indexs.html"
chmod 0444 "$d/iniziale/indexs.html"
cp -a "$d/iniziale" "$d/windows"
immutabile=0
chattr +i "$d/windows" 2>/dev/null && immutabile=1
(cd "$d/windows" && printf 'rgatto\nne' | timeout 120 wine "$exe" >"$d/windows.out" 2>"$d/windows.err") ||
  sbaglio "report_protetto: ricerca.exe è uscito con $?"
((immutabile)) && chattr -i "$d/windows"
grep -q "(il file è protetto da scrittura)" "$d/windows.out" ||
  sbaglio "report_protetto: causa mancante: $(grep -a '^	(' "$d/windows.out" | head -1)"
[ "$(cat "$d/windows/indexs.html")" = vecchio ] ||
  sbaglio "report_protetto: il report protetto è cambiato"
[ "$(ls -A "$d/windows" | tr '\n' ' ')" = "indexs.html stringhe.txt " ] ||
  sbaglio "report_protetto: nella cartella: $(ls -A "$d/windows" | tr '\n' ' ')"

# --- At a console.
mkdir "$tmp/console"
python3 "$qui/console_wine.py" "$exe" "$tmp/console" || errori=$((errori + 1))

bilancio "ricerca.exe sotto wine" "come su Linux"
