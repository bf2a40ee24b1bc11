#!/usr/bin/env bash
# Usage: scripts/scaling/table.sh RESULTS.json
# Prints the Markdown table of fitted exponents for a sortbench-scaling JSON file (one
# written with --benchmark_out_format=json), and names on stderr, one line each, every
# exponent the fit could not fully trust (the same warnings stand in the table). Refuses,
# with one line naming the cause and a non-zero exit, a file that is missing, empty or not
# JSON, a result with no benchmarks, and a result in which any benchmark failed. The fit
# is sortbench-scaling's (SORTBENCH_SCALING names the program; scripts/scaling/fit.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/scaling/fit.sh
. "$here/fit.sh"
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
# The fits go through a file: a whole study's is too long for an argument.
fits=$(mktemp)
trap 'rm -f "$fits"' EXIT
fit "$results" > "$fits" || fail "$results: the fit failed"
# What was measured, where and how, from the result's context and the fit's rules.
jq -r --slurpfile fits "$fits" '.context // {} | . as $c | $fits[0] as $fits | $fits.rules as $r
  | "Measured on \(.cpu_model // "an unknown processor")"
    + (if .num_cpus then " (\(.num_cpus) cores)" else "" end)
    + (if .date then ", \(.date | split("T")[0])" else "" end)
    + (if .compiler_version then ", built with \(.compiler_version)" else "" end) + ".",
    "",
    (if .sweeps then
       ([$fits.series[].sweeps] | "\(min) to \(max)") as $range
       | "\($range) sweeps a series, each timing every size once"
       + (if .time_per_size then " for \(.time_per_size) s" else "" end)
       + ". A series stopped sweeping once it had \($r.min_sweeps) sweeps and its interval"
       + " lay within ±\($r.target) of its exponent; all stopped at \(.max_sweeps) sweeps or"
       + " when the next sweep would have ended after \(.budget_seconds) s. The report took"
       + " \(.elapsed_seconds) s."
     else "One sweep." end),
    "",
    "Each exponent is the median of its sweeps'"'"' least-squares slopes of log(time) on log(n),"
    + " fitted from n = \($r.fit_from) up; the interval is the order-statistics confidence"
    + " interval of that median, of at least \($r.confidence * 100 | round) % coverage from"
    + " five sweeps on (`stats/order_statistics.h` says what it assumes). Each order is given"
    + " with the exponent it predicts over the sizes fitted. ⚠ marks an interval wider than"
    + " ±\($r.wide), and an exponent more than \($r.order_margin) outside what its order"
    + " predicts.",
    "",
    (if (.unfinished // []) | length > 0
     then "Stopped by \(.stopped_by) before their interval was within ±\($r.target): "
          + (.unfinished | join(", ")) + "."
     else "Every series reached its target." end)' "$results"
echo
unfinished=$(jq '.context.unfinished // []' "$results")
jq -r --argjson out_of_budget "$unfinished" -f "$here/table.jq" "$fits"
jq -r --argjson out_of_budget "$unfinished" --arg mode warnings -f "$here/table.jq" "$fits" |
  sed 's/^/warning: /' >&2
