#!/bin/bash
# A paste into the middle of a line at a real terminal (tmux): the bytes
# the program writes to the terminal for each byte pasted, and how long
# until the screen is still again. Each program given is measured the same
# way, side by side in the same run (default: build/ricerca).
#   bench/incolla.sh [program...]      e.g. an older build to compare with
# Needs tmux. Not part of the tests.
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v tmux >/dev/null; then
  echo "tmux non installato: apt-get install tmux" >&2
  exit 1
fi
programmi=("$@")
[ ${#programmi[@]} -gt 0 ] || programmi=("$radice/build/ricerca")
cartella=$(mktemp -d)
presa="$cartella/tmux.sock"
trap 'tmux -S "$presa" kill-server 2>/dev/null || true; rm -rf "$cartella"' EXIT

# 30,000 bytes of words, one line.
incollato="$cartella/incollato.txt"
awk 'BEGIN { while (length(s) < 30000) s = s "gatto cane topo "
  printf "%s", substr(s, 1, 30000) }' >"$incollato"
dimensione=$(stat -c %s "$incollato")

t() { tmux -S "$presa" "$@"; }

# The size of `file` once it has not grown for a second.
fermo() {
  local prima=-1 ora
  while :; do
    ora=$(stat -c %s "$1")
    [ "$ora" = "$prima" ] && break
    prima=$ora
    sleep 1
  done
  echo "$ora"
}

echo "| program | bytes pasted | bytes written to the terminal |" \
  "per pasted byte | seconds until still |"
echo "|---|---|---|---|---|"
for programma in "${programmi[@]}"; do
  programma=$(realpath "$programma")
  lavoro="$cartella/lavoro"
  rm -rf "$lavoro" && mkdir -p "$lavoro"
  printf 'gatto\n' >"$lavoro/stringhe.txt"
  t -f /dev/null new-session -d -x 200 -y 50 "cd '$lavoro' && '$programma'"
  t set -g window-size manual
  until t capture-pane -p | grep -q 'Digita la scelta'; do sleep 0.05; done
  t send-keys r
  until t capture-pane -p | grep -q 'Inserisci la stringa'; do sleep 0.05; done
  t send-keys "inizio fine" Left Left Left Left
  sleep 0.5
  uscita="$cartella/uscita"
  : >"$uscita"
  t pipe-pane -o "cat >> '$uscita'"
  t load-buffer "$incollato"
  inizio=$(date +%s.%N)
  t paste-buffer -p
  scritti=$(fermo "$uscita")
  fine=$(date +%s.%N)
  t pipe-pane
  t kill-server
  awk -v p="$programma" -v d="$dimensione" -v s="$scritti" -v a="$inizio" \
    -v b="$fine" 'BEGIN { printf "| `%s` | %d | %d | %.2f | %.1f |\n",
      p, d, s, s / d, b - a - 1 }'
done
