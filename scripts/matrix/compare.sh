#!/usr/bin/env bash
# Usage: scripts/matrix/compare.sh A.json B.json
# Compares two compiler matrices (matrix.json of scripts/compiler-matrix.sh): two machines,
# or one machine before and after a change. Prints a Markdown table of every figure in A
# and in B, each with its interval, the ratio of B's median to A's, and whether the
# intervals are apart (a difference) or overlap (no difference shown), each over the same
# build (scripts/matrix/compare.jq); names on stderr the figures whose intervals are
# apart, and how many figures were compared. Exits 0 once the
# comparison is made, whatever it shows; refuses unusable input with one line and exit 1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ]; then
  echo "usage: scripts/matrix/compare.sh A.json B.json" >&2
  exit 2
fi
for matrix in "$1" "$2"; do
  [ -s "$matrix" ] || { echo "compare.sh: $matrix: no such file, or empty" >&2; exit 1; }
  jq -e '(.figures | type) == "array"' "$matrix" > /dev/null 2>&1 ||
    { echo "compare.sh: $matrix: not a matrix with figures" >&2; exit 1; }
done
describe() {
  jq -r '"\(.cpu_model // "unknown processor"), \(.variant // .forms // "tuned") forms, \(.rounds) rounds, \(.date // "no date")"' "$1"
}
echo "A: $1 ($(describe "$1"))"
echo
echo "B: $2 ($(describe "$2"))"
echo
jq -n -r --slurpfile a "$1" --slurpfile b "$2" --arg mode table -f "$here/compare.jq"
jq -n -r --slurpfile a "$1" --slurpfile b "$2" --arg mode summary -f "$here/compare.jq" >&2
