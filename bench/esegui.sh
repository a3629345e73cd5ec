#!/bin/bash
# The benchmark of the search, with its peers timed side by side.
#   bench/esegui.sh [--sezione NAME] [ROUNDS]
# ROUNDS alternating rounds, 9 if not given; the slow awk program runs in
# every third. Builds the program and the benchmark tools in build-bench/,
# writes the strings files into a temporary directory on /dev/shm (removed
# at the end), prints the results as Markdown tables, keeps them in
# build-bench/risultati.md, with every time taken in build-bench/campioni.txt,
# and puts them into bench/README.md between its lines
# "<!-- risultati -->" and "<!-- fine risultati -->" (bench/scrivi_risultati.sh),
# or with --sezione NAME between "<!-- risultati NAME -->" and
# "<!-- fine risultati NAME -->", a run kept beside the latest (a run before a
# change). Not part of the test run.
set -euo pipefail

RADICE=$(cd "$(dirname "$0")/.." && pwd)
SEZIONE=
if [ "${1:-}" = --sezione ]; then
  SEZIONE=${2:?"uso: $0 [--sezione NOME] [GIRI]"}
  shift 2
fi
GIRI=${1:-9}
COSTRUZIONE="$RADICE/build-bench"
PROGRAMMA="$COSTRUZIONE/ricerca"
GENERATORE="$COSTRUZIONE/bench/genera_stringhe"
MICRO="$COSTRUZIONE/bench/micro_ricerca"
AWK_PROGRAMMA="$RADICE/bench/confronto.awk"
export LC_ALL=C
# installa.
source "$RADICE/.ci/comune.sh"

# --- tools -----------------------------------------------------------------
mancanti=()
[ -r /usr/share/dict/italian ] || mancanti+=(witalian)
command -v rg >/dev/null || mancanti+=(ripgrep)
command -v gawk >/dev/null || mancanti+=(gawk)
[ -x /usr/bin/time ] || mancanti+=(time)
[ -r /usr/include/benchmark/benchmark.h ] || mancanti+=(libbenchmark-dev)
command -v cmake >/dev/null || mancanti+=(cmake)
if [ ${#mancanti[@]} -gt 0 ]; then installa "${mancanti[@]}"; fi

# --- build -----------------------------------------------------------------
cmake -S "$RADICE" -B "$COSTRUZIONE" -DCMAKE_BUILD_TYPE=Release \
  -DRICERCA_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$COSTRUZIONE" -j2 >/dev/null

CARICO_INIZIALE=$(cut -d' ' -f1-3 /proc/loadavg)
# The commit measured, and whether the tree differs from it (the results
# file this script writes into aside).
if COMMIT=$(git -C "$RADICE" rev-parse --short=12 HEAD 2>/dev/null); then
  if [ -n "$(git -C "$RADICE" status --porcelain --untracked-files=no -- . \
    ':(exclude)bench/README.md')" ]; then
    COMMIT="$COMMIT, with changes not committed"
  fi
else
  COMMIT="unknown (not a git checkout)"
fi
CARTELLA=$(mktemp -d /dev/shm/ricerca-bench.XXXXXX)
trap 'rm -rf "$CARTELLA"' EXIT

# --- helpers ---------------------------------------------------------------
# Microseconds of wall time that the command "$@" takes; its exit status is
# ignored (grep -c exits 1 on no match). Its output goes to a file: GNU grep
# stops at the first match when its output is /dev/null.
cronometra() {
  local inizio=$EPOCHREALTIME
  "$@" >"$CARTELLA/uscita" 2>&1 || true
  local fine=$EPOCHREALTIME
  echo $(( ${fine/./} - ${inizio/./} ))
}

mediana() {  # of the numbers given, one per argument
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 }
    END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

minimo() { printf '%s\n' "$@" | sort -n | head -n 1; }
# How many of the times given are over twice the fastest of them.
lenti() {
  printf '%s\n' "$@" | sort -n |
    awk 'NR == 1 { m = $1 } $1 > 2 * m { n++ } END { print n + 0 }'
}

secondi() { awk -v u="$1" 'BEGIN { printf "%.3f s", u / 1e6 }'; }
rapporto() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

# The keys of one search: R, the text, Enter, no report view, no other
# search, leave.
cerca() { printf 'R%s\nnnE' "$1" | "$PROGRAMMA"; }
pavimento() { sh -c 'cat stringhe.txt >/dev/null; cat indexs.html > copy.html'; }
# The same, but keeping the old copy until the new one is whole, as the
# program keeps the old report: a new file, then renamed over the old.
pavimento_atomico() {
  sh -c 'cat stringhe.txt >/dev/null; cat indexs.html > .copia.tmp; mv .copia.tmp copia_atomica.html'
}
con_grep() { grep -F -c -- "$1" stringhe.txt; }
con_rg() { rg -c -F -- "$1" stringhe.txt; }
con_awk() { gawk -v testo="$1" -f "$AWK_PROGRAMMA" stringhe.txt; }

# Peak resident set size in KiB of one search of "$1" in the current dir.
picco_rss() {
  printf 'R%s\nnnE' "$1" | /usr/bin/time -v "$PROGRAMMA" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }'
}

# --- data ------------------------------------------------------------------
genera() {  # directory, MiB
  mkdir -p "$1"
  "$GENERATORE" "$1/stringhe.txt" "$2"
}
genera "$CARTELLA/256" 256
DIMENSIONE=$(stat -c %s "$CARTELLA/256/stringhe.txt")

CARICHI=(rara comune assente)
declare -A TESTO=([rara]=zuzzurellone [comune]=are [assente]=sottostringa)
declare -A DESCRIZIONE=(
  [rara]="rare word (3 exact matches, no substring hit)"
  [comune]="common short substring"
  [assente]="text that occurs nowhere")

cd "$CARTELLA/256"
RISULTATI="$COSTRUZIONE/risultati.md"
CAMPIONI="$COSTRUZIONE/campioni.txt"
: >"$CAMPIONI"
declare -A MED MIN LENTI
: >"$CARTELLA/vuoto.txt"

for carico in "${CARICHI[@]}"; do
  testo=${TESTO[$carico]}
  echo "== $carico: \"$testo\", $GIRI giri alternati" >&2
  # The first search makes the report the I/O floor copies, and its
  # counts must be those of the awk program.
  conti_ricerca=$(cerca "$testo" | tr -d '\t' |
    awk '/La stringa e. presente nel file/ { e = $7 }
         /E. presente come sottostringa/ { s = $5 } END { print e, s }')
  conti_awk=$(con_awk "$testo" | awk '/^esatte / { e = $2 }
    /^sottostringhe / { s = $2 } END { print e, s }')
  if [ "$conti_ricerca" != "$conti_awk" ]; then
    echo "Conteggi diversi: ricerca $conti_ricerca, awk $conti_awk" >&2
    exit 1
  fi
  declare -a t_ricerca=() t_pavimento=() t_atomico=() t_grep=() t_rg=() t_awk=()
  comandi=(ricerca pavimento atomico grep rg awk)
  for ((giro = 0; giro < GIRI; giro++)); do
    # Each round starts with a different command, so none is always first.
    for ((k = 0; k < ${#comandi[@]}; k++)); do
      c=${comandi[$(( (giro + k) % ${#comandi[@]} ))]}
      case $c in
        ricerca) t_ricerca+=("$(cronometra cerca "$testo")") ;;
        pavimento) t_pavimento+=("$(cronometra pavimento)") ;;
        atomico) t_atomico+=("$(cronometra pavimento_atomico)") ;;
        grep) t_grep+=("$(cronometra con_grep "$testo")") ;;
        rg) t_rg+=("$(cronometra con_rg "$testo")") ;;
        awk)
          if (( giro % 3 == 0 )); then t_awk+=("$(cronometra con_awk "$testo")"); fi ;;
      esac
    done
  done
  # Every time taken, in microseconds, to look at the spread.
  {
    echo "$carico ricerca ${t_ricerca[*]}"
    echo "$carico pavimento ${t_pavimento[*]}"
    echo "$carico pavimento_atomico ${t_atomico[*]}"
  } >>"$CAMPIONI"
  MED[$carico,ricerca]=$(mediana "${t_ricerca[@]}")
  MIN[$carico,ricerca]=$(minimo "${t_ricerca[@]}")
  MIN[$carico,pavimento]=$(minimo "${t_pavimento[@]}")
  LENTI[$carico,ricerca]=$(lenti "${t_ricerca[@]}")
  LENTI[$carico,pavimento]=$(lenti "${t_pavimento[@]}")
  MED[$carico,atomico]=$(mediana "${t_atomico[@]}")
  LENTI[$carico,atomico]=$(lenti "${t_atomico[@]}")
  MED[$carico,pavimento]=$(mediana "${t_pavimento[@]}")
  MED[$carico,grep]=$(mediana "${t_grep[@]}")
  MED[$carico,rg]=$(mediana "${t_rg[@]}")
  MED[$carico,awk]=$(mediana "${t_awk[@]}")
  MED[$carico,conti]=$conti_ricerca
  MED[$carico,report]=$(stat -c %s indexs.html)
  MED[$carico,rss]=$(picco_rss "$testo")
  unset t_ricerca t_pavimento t_atomico t_grep t_rg t_awk
done
rm -f copy.html copia_atomica.html

# grep and rg on an empty file: their start-up, taken off their scan time.
declare -a v_grep=() v_rg=()
for ((giro = 0; giro < GIRI * 2; giro++)); do
  v_grep+=("$(cronometra grep -F -c are "$CARTELLA/vuoto.txt")")
  v_rg+=("$(cronometra rg -c -F are "$CARTELLA/vuoto.txt")")
done
AVVIO_GREP=$(mediana "${v_grep[@]}")
AVVIO_RG=$(mediana "${v_rg[@]}")

echo "== microbenchmark" >&2
MICRO_JSON="$CARTELLA/micro.json"
RICERCA_DATI="$CARTELLA/256/stringhe.txt" "$MICRO" \
  --benchmark_repetitions=$(( GIRI < 3 ? 3 : GIRI )) --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$MICRO_JSON" 2>/dev/null
# Median bytes per second of the benchmark named "$1".
micro() {
  awk -v nome="\"$1_median\"," '
    $1 == "\"name\":" { dentro = ($2 == nome) }
    dentro && $1 == "\"bytes_per_second\":" { sub(/,$/, "", $2); print $2; exit }
  ' "$MICRO_JSON"
}

echo "== memoria" >&2
rm -f indexs.html
cd "$CARTELLA"
genera "$CARTELLA/64" 64
(cd "$CARTELLA/64" && picco_rss are) >"$CARTELLA/rss64"
rm -rf "$CARTELLA/64"
genera "$CARTELLA/1024" 1024
(cd "$CARTELLA/1024" && picco_rss are) >"$CARTELLA/rss1024"
rm -rf "$CARTELLA/1024"

CARICO_FINALE=$(cut -d' ' -f1-3 /proc/loadavg)

# --- table -----------------------------------------------------------------
{
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
    "$(date -u +%Y-%m-%d), load average before the run: $CARICO_INIZIALE, after it: $CARICO_FINALE."
  echo "Commit: $COMMIT."
  echo "Strings file: $DIMENSIONE bytes; medians of $GIRI alternating rounds (gawk: of $(( (GIRI + 2) / 3 )), in every third round)."
  echo
  echo "| workload | counts (exact, substring) | search | I/O floor | grep -F -c | rg -c -F | gawk | search ÷ floor | search ÷ grep | search ÷ rg | gawk ÷ search | peak RSS |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
  for carico in "${CARICHI[@]}"; do
    r=${MED[$carico,ricerca]}
    echo "| ${DESCRIZIONE[$carico]}, \`${TESTO[$carico]}\` | ${MED[$carico,conti]/ /, } |" \
      "$(secondi "$r") | $(secondi "${MED[$carico,pavimento]}") |" \
      "$(secondi "${MED[$carico,grep]}") | $(secondi "${MED[$carico,rg]}") |" \
      "$(secondi "${MED[$carico,awk]}") |" \
      "$(rapporto "$r" "${MED[$carico,pavimento]}") |" \
      "$(rapporto "$r" "${MED[$carico,grep]}") |" \
      "$(rapporto "$r" "${MED[$carico,rg]}") |" \
      "$(rapporto "${MED[$carico,awk]}" "$r") |" \
      "$(mib "${MED[$carico,rss]}") |"
  done
  echo
  echo "The spread, and the floor that keeps the old copy until the new one is whole (written to a new file, then renamed over the old, as the program does with the report):"
  echo
  for carico in "${CARICHI[@]}"; do
    echo "- \`${TESTO[$carico]}\`: fastest search ÷ fastest floor $(secondi "${MIN[$carico,ricerca]}") ÷ $(secondi "${MIN[$carico,pavimento]}") =" \
      "$(rapporto "${MIN[$carico,ricerca]}" "${MIN[$carico,pavimento]}");" \
      "that floor's median $(secondi "${MED[$carico,atomico]}"), search ÷ it $(rapporto "${MED[$carico,ricerca]}" "${MED[$carico,atomico]}");" \
      "rounds over twice their fastest: search ${LENTI[$carico,ricerca]}, floor ${LENTI[$carico,pavimento]}, that floor ${LENTI[$carico,atomico]} of $GIRI."
  done
  echo
  echo "Scan alone: the word scan's microbenchmark against grep and rg (their time minus their time on an empty file: $(secondi "$AVVIO_GREP"), $(secondi "$AVVIO_RG")), in MB/s (10^6 bytes):"
  echo
  echo "| workload | scan (microbenchmark) | grep -F -c | rg -c -F | scan ÷ faster peer |"
  echo "|---|---|---|---|---|"
  for carico in "${CARICHI[@]}"; do
    scan=$(micro "scansione/$carico")
    g=$(awk -v d="$DIMENSIONE" -v t="${MED[$carico,grep]}" -v v="$AVVIO_GREP" 'BEGIN { print d / ((t - v) / 1e6) }')
    r=$(awk -v d="$DIMENSIONE" -v t="${MED[$carico,rg]}" -v v="$AVVIO_RG" 'BEGIN { print d / ((t - v) / 1e6) }')
    echo "| \`${TESTO[$carico]}\` |" \
      "$(awk -v x="$scan" -v g="$g" -v r="$r" 'BEGIN {
         m = g > r ? g : r
         printf "%.0f | %.0f | %.0f | %.2f", x / 1e6, g / 1e6, r / 1e6, x / m }') |"
  done
  echo
  echo "Content listing alone (microbenchmark): $(awk -v x="$(micro elenco)" 'BEGIN { printf "%.0f", x / 1e6 }') MB/s of strings file."
  echo
  echo "Peak RSS of a search for \`are\`: $(mib "$(cat "$CARTELLA/rss64")") on 64 MiB, $(mib "${MED[comune,rss]}") on 256 MiB, $(mib "$(cat "$CARTELLA/rss1024")") on 1 GiB."
} | tee "$RISULTATI"
bash "$RADICE/bench/scrivi_risultati.sh" "$RISULTATI" ${SEZIONE:+"$SEZIONE"}
