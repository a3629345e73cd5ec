#!/bin/bash
# The built program in a real xterm under Xvfb, driven as a user would:
# keys typed with xdotool, the window resized by xterm's own window
# operation (ESC [ 8 ; rows ; columns t), and the screen read as text
# through xterm's print command (ESC [ i). Not part of the test run: a
# way to look at what xterm, which cuts its rows on a resize, shows.
#   tests/xterm/prova.sh PROGRAM FOLDER
# runs the steps read from standard input, one a line:
#   tasti TEXT     text typed          tasto NAME    a key (xdotool's name)
#   larghezza N    the window N wide   schermo NAME  the screen, printed
#   attendi S      S seconds
# Needs xvfb, xterm and xdotool (apt-get install xvfb xterm xdotool).
set -euo pipefail
programma=$(realpath "$1")
cd "$2"
lavoro=$(mktemp -d)
trap 'kill $xterm $xvfb 2>/dev/null; rm -rf "$lavoro"' EXIT
Xvfb :77 -screen 0 1600x1200x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:77
sleep 1
xterm -geometry 80x24 \
  -xrm "XTerm*printerCommand: cat >> $lavoro/schermo" \
  -xrm 'XTerm*printAttributes: 0' -xrm 'XTerm*allowWindowOps: true' \
  -e "$programma" 2>/dev/null &
xterm=$!
sleep 1.5
terminale=$(readlink "/proc/$(pgrep -n -P $xterm)/fd/1")
finestra=$(xdotool search --pid $xterm 2>/dev/null | head -1)
while read -r passo argomento; do
  case $passo in
    tasti) xdotool windowfocus "$finestra" 2>/dev/null
           xdotool type --delay 5 "$argomento" 2>/dev/null ;;
    tasto) xdotool windowfocus "$finestra" 2>/dev/null
           xdotool key "$argomento" 2>/dev/null ;;
    larghezza) printf '\e[8;24;%dt' "$argomento" >"$terminale"; sleep 0.7 ;;
    schermo) : >"$lavoro/schermo"; printf '\e[i' >"$terminale"; sleep 0.5
             echo "==== $argomento"; grep -v '^$' "$lavoro/schermo" || true ;;
    attendi) sleep "$argomento" ;;
  esac
  sleep 0.2
done
