#!/usr/bin/env bash
# The exponent fit recovers the slopes of synthetic series: shell = 3 n^1.5 (with the
# off-doubling size 3000 on the same line), quick = n^2/2, std_sort = 7 n log2 n, from medians,
# ignoring the mean and stddev rows and a failed run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fits=$(jq -f "$here/../scripts/scaling/fit.jq" "$here/data/synthetic_scaling.json")
check() {
  if ! jq -e "$1" <<<"$fits" >/dev/null; then
    echo "FAILED: $1" >&2
    echo "$fits" | jq -c '.[] | del(.series)' >&2
    exit 1
  fi
}
near() { echo "(($1) - ($2) | fabs) < 1e-9"; }
check 'length == 3'
check "map(select(.algorithm == \"shell\"))[0] | .points == 6 and $(near .exponent 1.5) and $(near .last_doubling 1.5)"
check "map(select(.algorithm == \"quick\"))[0] | .points == 5 and $(near .exponent 2) and $(near .last_doubling 2)"
# n log n over 256..4096 bends slightly above 1: between the slopes of its ends.
check 'map(select(.algorithm == "std_sort"))[0] | .exponent > 1.1 and .exponent < 1.15'
table=$(jq -r -f "$here/../scripts/scaling/table.jq" <<<"$fits")
grep -qx '| shell | random | 1.50 | 1.50 | n^1.25 to n^1.5 | 6 |' <<<"$table" || { echo "FAILED: table row for shell: $table" >&2; exit 1; }
grep -qx '| quick | ascending | 2.00 | 2.00 | n² | 5 |' <<<"$table" || { echo "FAILED: table row for quick: $table" >&2; exit 1; }
echo "1 passed, 0 failed"
