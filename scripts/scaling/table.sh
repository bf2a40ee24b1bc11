#!/usr/bin/env bash
# Usage: scripts/scaling/table.sh RESULTS.json
# Prints the Markdown table of fitted exponents for a sortbench-scaling JSON file (one
# written with --benchmark_out_format=json), and names on stderr, one line each, every
# exponent the fit could not fully trust (the same warnings stand in the table). Refuses,
# with one line naming the cause and a non-zero exit, a file that is missing, empty or not
# JSON, a result with no benchmarks, and a result in which any benchmark failed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() {
  echo "table.sh: $*" >&2
  exit 1
}
if [ $# -ne 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  echo "usage: scripts/scaling/table.sh RESULTS.json" >&2
  [ $# -eq 1 ] && exit 0
  exit 2
fi
results=$1
"$here/check.sh" "$results" || exit 1
fits=$(jq -f "$here/fit.jq" "$results") || fail "$results: the fit failed"
jq -r '.context // {} | "Measured on \(.cpu_model // "an unknown processor")" +
  (if .num_cpus then " (\(.num_cpus) cores)" else "" end) +
  (if .date then ", \(.date | split("T")[0])" else "" end) +
  "; each time is the fastest of the repetitions of its point."' "$results"
echo
jq -r -f "$here/table.jq" <<<"$fits"
jq -r --arg mode warnings -f "$here/table.jq" <<<"$fits" | sed 's/^/warning: /' >&2
