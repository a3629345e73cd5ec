#!/bin/bash
# The hardening of a built program, as Debian checks it: hardening-check
# (package devscripts) must say "yes" of PIE, the stack protector, the
# fortified functions, RELRO and immediate binding; what it cannot tell
# is shown here by other means:
# - the fortified functions at the highest level the compiler offers
#   (hardening-check says "yes" of any level): the level the
#   configuration says it chose, and the one each of the program's targets
#   is compiled at, from its own flags;
# - stack clash protection, where hardening-check does not say "yes" (it
#   knows one probe sequence only): the probes gcc writes for a large stack
#   frame are looked for in the disassembly, and where no frame is large
#   enough to need them, the flag in the build;
# - control flow integrity (x86-64 IBT and SHSTK; ARM64 BTI and PAC, which
#   hardening-check does not know): the linker marks the program only when
#   every object it links is marked, the C library's start files too, and
#   Debian 12's are not (its glibc is built without). Every object of the
#   program must then be marked, and the start files be what is missing.
#   On ARM64 only a native build asks for it (cmake/protezioni.cmake).
#
#   .ci/protezioni.sh PROGRAM BUILD_DIR
set -euo pipefail

programma=$1
cartella=$2
# sbaglio, bilancio.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/comune.sh"

rapporto=$(hardening-check "$programma" 2>&1) || true
echo "$rapporto"
riga() {
  sed -n "s/^ $1: //p" <<<"$rapporto"
}
for voce in "Position Independent Executable" "Stack protected" \
  "Fortify Source functions" "Read-only relocations" "Immediate binding"; do
  [[ $(riga "$voce") == yes* ]] || sbaglio "$voce: $(riga "$voce")"
done

compilatore=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
  "$cartella"/CMakeFiles/*/CMakeCXXCompiler.cmake)

# --- _FORTIFY_SOURCE at the highest level the compiler and its C library
# offer: asked for far above any level, glibc says the one it takes
# (__USE_FORTIFY_LEVEL; gcc before 12 gets 2, 12 and later 3).
livello_con() {
  echo "#include <cstdio>" | "$compilatore" -x c++ "$@" -dM -E - 2>/dev/null |
    sed -n 's/^#define __USE_FORTIFY_LEVEL //p'
}
massimo=$(livello_con -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=99)
errori_prima=$errori
# What the build's configuration said it chose.
detto=$(cmake "$cartella" 2>&1 | sed -n 's/^-- Hardening: .*-D_FORTIFY_SOURCE=\([0-9]*\).*/\1/p')
[ "$detto" = "$massimo" ] ||
  sbaglio "_FORTIFY_SOURCE: la configurazione dice ${detto:-nessun livello}," \
    "il compilatore offre $massimo"
# The level each of the program's targets was compiled at: its own flags,
# in the order it was given them.
for bandiere in "$cartella/CMakeFiles/ricerca.dir/flags.make" \
  "$cartella"/src/*/CMakeFiles/*.dir/flags.make; do
  read -ra opzioni < <(sed -n 's/^CXX_\(DEFINES\|FLAGS\) = //p' "$bandiere" |
    paste -sd ' ')
  livello=$(livello_con "${opzioni[@]}")
  [ "$livello" = "$massimo" ] ||
    sbaglio "_FORTIFY_SOURCE: $(basename "$(dirname "$bandiere")") compilato" \
      "al livello ${livello:-0}, non $massimo"
done
if ((errori == errori_prima)); then
  echo "Fortify Source: livello $massimo, il più alto che il compilatore" \
    "offre, in ogni libreria del programma"
fi
case $(readelf -hW "$programma" | sed -n 's/^ *Machine: *//p') in
  *X86-64)
    disassembla=(objdump -d -M intel --no-show-raw-insn)
    marchio="x86 feature: IBT, SHSTK"
    protezione_flusso=-fcf-protection
    # sub rsp,0x1000, then or (gcc) or mov (clang) QWORD PTR [rsp],0x0:
    # a page, then its probe.
    sonda='/sub +rsp,0x1000$/{n;/(or|mov) +QWORD PTR \[rsp\],0x0$/p}'
    ;;
  AArch64)
    disassembla=(aarch64-linux-gnu-objdump -d --no-show-raw-insn)
    marchio="AArch64 feature: BTI, PAC"
    protezione_flusso=-mbranch-protection=standard
    # sub sp, sp, #0x10, lsl #12 then str xzr, [sp, #1024]: 64 KiB, probed.
    sonda='/sub\tsp, sp, #0x10, lsl #12$/{n;/str\txzr, \[sp, #1024\]$/p}'
    ;;
  *)
    bilancio protezioni "nessun altro controllo per il processore di" \
      "$programma"
    exit 0
    ;;
esac

# Probes are written only for frames larger than the guard page (4 KiB on
# x86-64, 64 KiB on ARM64): without such a frame, the flag is what is left
# to see.
if [[ $(riga "Stack clash protection") != yes* ]]; then
  sonde=$("${disassembla[@]}" "$programma" | sed -n -E "$sonda" | wc -l)
  if ((sonde > 0)); then
    echo "Stack clash protection: sì, $sonde sonde di pagina nel disassemblato"
  elif grep -q -- -fstack-clash-protection \
    "$cartella/src/comandi/CMakeFiles/ricerca_comandi.dir/flags.make"; then
    echo "Stack clash protection: sì, -fstack-clash-protection; nessuna" \
      "funzione ha un frame tanto grande da sondare"
  else
    sbaglio "Stack clash protection: né sonde né -fstack-clash-protection"
  fi
fi

# The objects of ricerca and of its layers' libraries.
mapfile -t oggetti < <(find "$cartella/CMakeFiles/ricerca.dir" \
  "$cartella/src" -name '*.o' | sort)
((${#oggetti[@]} > 0)) || sbaglio "nessun oggetto in $cartella/CMakeFiles"
marcato() {
  grep -qF "Properties: $marchio" <<<"$(readelf -nW "$1" 2>/dev/null)"
}
if marcato "$programma"; then
  echo "Control flow integrity: sì, il programma è marcato ($marchio)"
elif [ "$protezione_flusso" = -mbranch-protection=standard ] &&
  ! grep -q -- "$protezione_flusso" \
    "$cartella/src/comandi/CMakeFiles/ricerca_comandi.dir/flags.make"; then
  echo "Control flow integrity: no, $protezione_flusso è solo delle build" \
    "ARM64 native (cmake/protezioni.cmake)"
else
  for oggetto in "${oggetti[@]}"; do
    marcato "$oggetto" || sbaglio "$oggetto non è marcato ($marchio)"
  done
  senza=""
  for avvio in Scrt1.o crti.o crtn.o; do
    file_avvio=$("$compilatore" -print-file-name="$avvio")
    marcato "$file_avvio" || senza+=" $file_avvio"
  done
  if [ -n "$senza" ]; then
    echo "Control flow integrity: i ${#oggetti[@]} oggetti del programma sono" \
      "marcati ($marchio); i file di avvio della libreria C non lo sono" \
      "($senza ), perciò il linker non marca il programma"
  else
    sbaglio "Control flow integrity: il programma non è marcato" \
      "($marchio), benché lo siano i file di avvio della libreria C"
  fi
fi

bilancio protezioni "$programma a posto"
