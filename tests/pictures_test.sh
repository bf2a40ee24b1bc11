#!/usr/bin/env bash
# Usage: tests/pictures_test.sh SORTBENCH-SCALING SORTBENCH-TYPES SORTBENCH-MATRIX
# Every report's pictures, drawn by gnuplot: the scaling and types reports end to end on
# short runs of their programs, and the matrix's plot of synthetic rounds. Each picture is
# a PNG, and each report links the pictures it drew and names no missing one. Reported as
# skipped, with its reason, where gnuplot does not run.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../scripts"
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
needs jq jq
needs "${GNUPLOT:-gnuplot}" gnuplot-nox
scaling=$1
types=$2
harness=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# is_png FILE...: fails the test for each file that is missing or not a PNG.
is_png() {
  local file
  for file; do
    if [ "$(head -c 8 "$file" 2> /dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
      echo "FAILED: $file is missing or not a PNG" >&2
      failed=1
    fi
  done
}

# run NAME COMMAND...: the command succeeds and names no picture it could not draw.
run() {
  local name=$1
  shift
  if ! "$@" > "$tmp/$name.out" 2> "$tmp/$name.err" || grep -q 'gnuplot' "$tmp/$name.err"; then
    echo "FAILED: the $name report with gnuplot:" >&2
    cat "$tmp/$name.err" >&2
    failed=1
  fi
}

run scaling env MAX_SWEEPS=1 SORTBENCH_SCALING="$scaling" "$scripts/scaling-report.sh" "$tmp/scaling" \
  --benchmark_filter='^(quick|shell)/(random|ascending)/(1024|2048)$' --benchmark_min_time=0.001
is_png "$tmp/scaling/grid.png" "$tmp/scaling/random.png" "$tmp/scaling/ascending.png"
if ! grep -qF '](grid.png)' "$tmp/scaling/exponents.md" ||
  ! grep -qF '[random](random.png)' "$tmp/scaling/exponents.md"; then
  echo "FAILED: the scaling report does not link its pictures" >&2
  failed=1
fi

run types env SWEEPS=1 SORTBENCH_TYPES="$types" "$scripts/types-report.sh" "$tmp/types" \
  --benchmark_filter='^(insert|quick)/(int32|string)/(4|8|1024|2048)$' --benchmark_min_time=0.001
is_png "$tmp/types/grid.png"
grep -qF '](grid.png)' "$tmp/types/types.md" ||
  { echo "FAILED: the types report does not link its grid" >&2; failed=1; }
# The grid's script draws it again from inside the report, as it stands.
rm -f "$tmp/types/grid.png"
(cd "$tmp/types" && "${GNUPLOT:-gnuplot}" grid.gp) 2> "$tmp/types-again.err" ||
  { echo "FAILED: grid.gp does not run again from inside the report:" >&2; cat "$tmp/types-again.err" >&2; failed=1; }
is_png "$tmp/types/grid.png"

# The matrix's plot, in the report folder of the figures of synthetic rounds
# (tests/data/make_rounds.jq) of two compilers and two sorts; and drawn again from its
# script inside the folder, as it stands.
jq -n '{rounds: 6, noise: 0.01,
        ms: {Insert: {a: {tuned: 40, plain_O2: 60, plain_release: 70},
                      b: {tuned: 42, plain_O2: 58, plain_release: 66}},
             Quick: {a: {tuned: 2, plain_O2: 2.1, plain_release: 2.2},
                     b: {tuned: 2, plain_O2: 2.2, plain_release: 2.1}}}}' |
  jq -f "$here/data/make_rounds.jq" | "$harness" --collect |
  "$harness" --figures > "$tmp/matrix.json" ||
  { echo "FAILED: no synthetic matrix to draw" >&2; failed=1; }
# shellcheck disable=SC2317  # it runs through run
matrix_report() { "$harness" --report="$tmp/matrix" < "$tmp/matrix.json"; }
run matrix matrix_report
is_png "$tmp/matrix/matrix.png"
rm -f "$tmp/matrix/matrix.png"
(cd "$tmp/matrix" && "${GNUPLOT:-gnuplot}" matrix.gp) 2> "$tmp/matrix-again.err" ||
  { echo "FAILED: matrix.gp does not draw again from its folder:" >&2; cat "$tmp/matrix-again.err" >&2; failed=1; }
is_png "$tmp/matrix/matrix.png"

[ "$failed" -eq 0 ] && echo "pictures: every report's pictures drawn"
exit "$failed"
