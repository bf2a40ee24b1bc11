#!/usr/bin/env bash
# Usage: scripts/matrix/compare.sh A.json B.json
# Compares two compiler matrices (matrix.json of scripts/compiler-matrix.sh): two machines,
# or one machine before and after a change. Prints a Markdown table of every figure in A
# and in B, each with its interval, the ratio of B's median to A's, and whether the
# intervals are apart (a difference) or overlap (no difference shown), each over the same
# build (sortbench-matrix --compare, matrix/compare.h); names on stderr the figures whose
# intervals are apart, and how many figures were compared. Exits 0 once the comparison is
# made, whatever it shows; refuses unusable input with one line and exit 1.
# SORTBENCH_MATRIX, when set, names the harness to compare with instead of building one.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/matrix/compare.sh A.json B.json" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
harness=${SORTBENCH_MATRIX:-}
if [ -z "$harness" ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  (cd "$root" && cmake --preset release && cmake --build --preset release --target sortbench-matrix) \
    > "$log" 2>&1 ||
    { echo "compare.sh: building sortbench-matrix failed: $(tail -n 1 "$log")" >&2; exit 1; }
  harness="$root/build/release/sortbench-matrix"
fi
"$harness" --compare "$1" "$2"
