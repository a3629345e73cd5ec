#!/bin/bash
# Every C++ file of the tree (src/, tests/, bench/ and their folders, and
# any other) against .clang-format.
#
#   .ci/formato.sh            checks them (what CI runs): each file that is
#                             not as the style has it is named, with how
#                             it would change, and the check fails
#   .ci/formato.sh --applica  rewrites them in place
#
# The style is that of clang-format 14 (Debian's); another version may
# break some lines otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

# strumento.
source .ci/comune.sh
formato=$(strumento clang-format)

# The files git knows or would add (what .gitignore leaves out is not
# looked at: build folders, node_modules). A pathspec's * crosses folders.
mapfile -t file < <(git ls-files --cached --others --exclude-standard -- \
  '*.cpp' '*.h' '*.cc' '*.hpp')

if [ "${1:-}" = "--applica" ]; then
  "$formato" -i "${file[@]}"
  exit 0
fi

diversi=0
for f in "${file[@]}"; do
  if ! "$formato" --dry-run --Werror "$f" >/dev/null 2>&1; then
    diversi=$((diversi + 1))
    "$formato" "$f" | diff -u "$f" - || true
  fi
done
if [ "$diversi" -gt 0 ]; then
  echo "clang-format: $diversi file su ${#file[@]} da riformattare" \
    "(.ci/formato.sh --applica)"
  exit 1
fi
echo "clang-format: ${#file[@]} file, tutti nello stile"
