#!/usr/bin/env bash
# The exponent fit recovers the slopes of synthetic series (n = 256 to 65536), from the
# medians alone (the mean rows grow with another slope, and one run failed):
#   shell/random     3 n^1.5, plus the off-doubling size 30000 on the same line;
#   quick/ascending  n^2 / 2 from n = 4096 up, swamped below by a constant 10 ms;
#   std_sort/random  7 n log2 n.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fits=$(jq -f "$here/../scripts/scaling/fit.jq" "$here/data/synthetic_scaling.json")
failed=0
check() {
  if ! jq -e "$1" <<<"$fits" >/dev/null; then
    echo "FAILED: $1" >&2
    failed=1
  fi
}
near() { echo "((($1) - ($2)) | fabs) < 1e-9"; }
fit() { echo "map(select(.algorithm == \"$1\"))[0]"; }

check 'length == 3'
check "$(fit shell) | .points == 10 and $(near .exponent 1.5) and $(near .exponent_all 1.5) and $(near .last_doubling 1.5)"
# The window from n = 4096 leaves out the sizes where the constant term dominates.
check "$(fit quick) | .fit_from == 4096 and $(near .exponent 2) and .exponent_all < 1.5 and $(near .last_doubling 2)"
# n log n over 4096..65536 bends slightly above 1 (the exact slope is 1.1037).
check "$(fit std_sort) | .exponent > 1.103 and .exponent < 1.104"

table=$(jq -r -f "$here/../scripts/scaling/table.jq" <<<"$fits")
for row in '| shell | random | 1.50 | 4096–65536 (6) | 1.50 | 1.50 | n^1.25 to n^1.5 | 256–65536 (10) |' \
           '| quick | ascending | 2.00 | 4096–65536 (5) | '; do
  if ! grep -qF -- "$row" <<<"$table"; then
    echo "FAILED: no table row '$row' in:" >&2
    echo "$table" >&2
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  jq -c '.[] | del(.series)' <<<"$fits" >&2
  exit 1
fi
echo "scaling fit: all checks passed"
