#!/usr/bin/env bash
# Usage: scripts/scaling/compare.sh A.json B.json
# Compares two sortbench-scaling results (run against run, machine against machine,
# compiler against compiler): prints a line naming each, then a Markdown table of each
# series' exponent in A and in B, each with its interval, their difference, and whether
# the intervals are apart (a difference) or overlap (no difference shown, which does not
# show that there is none), with ⚠ beside differences over the limit of scaling/compare.h
# and beside intervals apart. Names those series on stderr, with the number of series
# compared and a count of each: with many series compared at once, some intervals fall
# apart by chance alone. Exits 0 once the comparison is made, whatever it shows; refuses
# unusable input with one line and exit 1. The fits and the comparison are
# sortbench-scaling's (--compare): SORTBENCH_SCALING names the program, and otherwise it is
# build/release/sortbench-scaling, the one scripts/scaling-report.sh builds.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/scaling/compare.sh A.json B.json" >&2
  exit 2
fi
program=${SORTBENCH_SCALING:-$(cd "$(dirname "$0")/../.." && pwd)/build/release/sortbench-scaling}
if [ ! -x "$program" ]; then
  echo "$program is not an executable: set SORTBENCH_SCALING to the sortbench-scaling to compare with" >&2
  exit 1
fi
exec "$program" --compare "$1" "$2"
