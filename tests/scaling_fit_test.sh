#!/usr/bin/env bash
# The exponent fit recovers the slopes of synthetic series (n = 256 to 65536). First from
# the medians alone, when a result has no minimum (the mean rows grow with another slope,
# and one run failed):
#   shell/random     3 n^1.5, plus the off-doubling size 30000 on the same line;
#   quick/ascending  n^2 / 2 from n = 4096 up, swamped below by a constant 10 ms;
#   std_sort/random  7 n log2 n.
# Then from the fastest repetitions, with the warnings the table gives and the comparison
# of two results.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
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

# Results with the min and second_min aggregates that sortbench-scaling reports, made up
# here: each series is {name, power, scale, slow: {n: factor}, second: {n: factor}}, the
# fastest repetition being scale * n^power (times a slow factor, if any) and the median
# 1.7 times that, as when a slow phase covers half the repetitions.
make_results() {
  jq -n --argjson series "$1" '
    def point($name; $n; $ns; $second; $order):
      {name: "\($name)/\($n)_min", run_name: "\($name)/\($n)", run_type: "aggregate",
       aggregate_name: "min", real_time: $ns, time_unit: "ns", label: $order},
      {name: "\($name)/\($n)_second_min", run_name: "\($name)/\($n)", run_type: "aggregate",
       aggregate_name: "second_min", real_time: ($ns * $second), time_unit: "ns", label: $order},
      {name: "\($name)/\($n)_median", run_name: "\($name)/\($n)", run_type: "aggregate",
       aggregate_name: "median", real_time: ($ns * 1.7), time_unit: "ns", label: $order};
    {context: {cpu_model: "test"},
     benchmarks: [$series[] as $s | range(8; 17) | pow(2; .) as $n
       | point($s.name; $n; $s.scale * pow($n; $s.power) * ($s.slow["\($n)"] // 1);
               $s.second["\($n)"] // 1.02; $s.order)]}'
}
series='[
  {"name": "insert/ascending", "power": 1, "scale": 3, "order": "n"},
  {"name": "select/random", "power": 2, "scale": 0.5, "slow": {"16384": 1.5}, "order": "n²"},
  {"name": "bubble/random", "power": 2, "scale": 1, "second": {"8192": 1.3}, "order": "n²"},
  {"name": "insert/all_equal", "power": 0.83, "scale": 3, "order": "n"}]'
make_results "$series" > "$tmp/min.json"
fits=$(jq -f "$here/../scripts/scaling/fit.jq" "$tmp/min.json")
# The fastest repetition is the time fitted, not the median.
check "map(select(.algorithm == \"insert\" and .shape == \"ascending\"))[0] | $(near .exponent 1) and (.flags | .off_line == [] and .noisy == [] and .off_order == null)"
check "map(select(.algorithm == \"insert\" and .shape == \"ascending\"))[0].series[0].ns == 768"
# A point 50 % off the line is left out of the fit and named.
check "map(select(.algorithm == \"select\"))[0] | $(near .exponent 2) and .fit_points == 4 and (.flags.off_line | length == 1 and .[0].n == 16384 and $(near '.[0].deviation' 0.5))"
# A point whose second-fastest run is 30 % slower makes the series noisy.
check "map(select(.algorithm == \"bubble\"))[0].flags.noisy | length == 1 and .[0].n == 8192 and $(near '.[0].spread' 0.3)"
# 0.83 for a linear sort carries a warning.
check "map(select(.shape == \"all_equal\"))[0] | $(near .exponent 0.83) and .flags.off_order.power == 1"
table=$("$here/../scripts/scaling/table.sh" "$tmp/min.json" 2> "$tmp/warnings")
for expected in '| insert | all_equal | 0.83 ⚠ |' '0.17 below n^1 |' 'n = 16384 strays +50 % from the line, left out' \
                'n = 8192: second-fastest run +30 % slower'; do
  grep -qF -- "$expected" <<<"$table" || { echo "FAILED: the table lacks '$expected'" >&2; failed=1; }
done
if [ "$(grep -c '^warning: ' "$tmp/warnings")" -ne 3 ] ||
   ! grep -qF 'warning: insert/all_equal: 0.17 below n^1' "$tmp/warnings"; then
  echo "FAILED: expected three warnings on stderr, got:" >&2
  cat "$tmp/warnings" >&2
  failed=1
fi
# compare.sh: the same series, one of them steeper by 0.08 in B.
make_results '[{"name": "quick/random", "power": 1.1, "scale": 5}, {"name": "shell/random", "power": 1.2, "scale": 4}]' > "$tmp/a.json"
make_results '[{"name": "quick/random", "power": 1.12, "scale": 5}, {"name": "shell/random", "power": 1.28, "scale": 4}]' > "$tmp/b.json"
comparison=$("$here/../scripts/scaling/compare.sh" "$tmp/a.json" "$tmp/b.json" 2> "$tmp/summary")
for expected in '| quick | random | 1.10 | 1.12 | 0.02 |' '| shell | random | 1.20 | 1.28 | 0.08 ⚠ |'; do
  grep -qF -- "$expected" <<<"$comparison" || { echo "FAILED: the comparison lacks '$expected'" >&2; failed=1; }
done
grep -qx '1 of 2 series differ by more than 0.05' "$tmp/summary" ||
  { echo "FAILED: no summary line in: $(cat "$tmp/summary")" >&2; failed=1; }

[ "$failed" -eq 0 ] || exit 1
echo "scaling fit: all checks passed"
