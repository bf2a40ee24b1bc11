#!/usr/bin/env bash
# Usage: scripts/scaling/compare.sh A.json B.json
# Compares two sortbench-scaling results (run against run, machine against machine,
# compiler against compiler): prints a Markdown table of each series' exponent in A and in
# B, each with its interval, their difference, and whether the intervals are apart (a
# difference) or overlap (no difference shown, which does not show that there is none),
# with ⚠ beside differences over the limit of scaling/compare.h and beside intervals apart. Names
# those series on stderr, with the number of series compared and a count of each: with
# many series compared at once, some intervals fall apart by chance alone. Exits 0 once
# the comparison is made, whatever it shows; refuses unusable input with one line and
# exit 1. The fits are sortbench-scaling's (SORTBENCH_SCALING names the program;
# scripts/scaling/fit.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/scaling/fit.sh
. "$here/fit.sh"
if [ $# -ne 2 ]; then
  echo "usage: scripts/scaling/compare.sh A.json B.json" >&2
  exit 2
fi
"$here/check.sh" "$1" || exit 1
"$here/check.sh" "$2" || exit 1
fits=$(mktemp -d)
trap 'rm -rf "$fits"' EXIT
fit "$1" > "$fits/a.json" || exit 1
fit "$2" > "$fits/b.json" || exit 1
describe() {
  jq -r '.context | "\(.cpu_model // "unknown processor"), \(.compiler_version // "unknown compiler"), \(.date // "no date")"' "$1"
}
echo "A: $1 ($(describe "$1"))"
echo
echo "B: $2 ($(describe "$2"))"
echo
program=$(scaling_program) || exit 1
"$program" --compare "$fits/a.json" "$fits/b.json"
