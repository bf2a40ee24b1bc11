#!/usr/bin/env bash
# Usage: tests/scaling_fit_test.sh SORTBENCH-SCALING
# The scaling report's fit (sortbench-scaling --fit) and comparison (--compare, through
# scripts/scaling/compare.sh) on synthetic sweeps with known slopes
# (tests/data/make_sweeps.jq builds them), n = 256 to 65536. The report's table of such
# sweeps has a test of its own (tests/scaling_report_test.cpp).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../scripts/scaling"
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
needs jq jq
scaling=${1:?usage: tests/scaling_fit_test.sh SORTBENCH-SCALING}
# The comparison fits with the same program.
export SORTBENCH_SCALING=$scaling
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
make() { jq -f "$here/data/make_sweeps.jq" <<<"$1"; }
# check CONDITION [FITS]: the condition holds on FITS, by default the fits of sweeps.json.
check() {
  if ! jq -e "$1" <<<"${2:-$fits}" > /dev/null; then
    echo "FAILED: $1" >&2
    failed=1
  fi
}
near() { echo "((($1) - ($2)) | fabs) < 1e-9"; }
fit() { echo ".series | map(select(.algorithm == \"$1\" and .shape == \"$2\"))[0]"; }
nine() { printf '[%s]' "$(printf "$1"',%.0s' {1..8})$1"; }

make "[
  {\"name\": \"bubble/random\", \"order\": \"n²\", \"scale\": 1, \"powers\": $(nine 2),
   \"sweep_factor\": {\"4\": 2}},
  {\"name\": \"insert/ascending\", \"order\": \"n\", \"scale\": 3, \"powers\": $(nine 1),
   \"slow\": {\"5/16384\": 3}},
  {\"name\": \"select/random\", \"order\": \"n²\", \"scale\": 0.5,
   \"powers\": [2.00, 1.95, 2.05, 1.90, 2.10, 1.98, 2.02, 1.85, 2.15]},
  {\"name\": \"select/all_equal\", \"order\": \"n²\", \"scale\": 0.5, \"powers\": [2.0, 2.1, 1.9]},
  {\"name\": \"quick/ascending\", \"order\": \"n²\", \"scale\": 0.5, \"powers\": [2, 2, 2, 2, 2, 2, 2],
   \"below\": 1e7},
  {\"name\": \"quick/descending\", \"order\": \"n²\", \"scale\": 0.5, \"powers\": [2, 2, 2, 2, 2, 2]},
  {\"name\": \"insert/all_equal\", \"order\": \"n\", \"scale\": 3, \"powers\": $(nine 0.83)},
  {\"name\": \"shell/random\", \"order\": \"n log n to n (log n)²\", \"scale\": 3, \"powers\": $(nine 1.5),
   \"sizes\": [256, 512, 1024, 2048, 4096, 8192, 16384, 30000, 32768, 65536]},
  {\"name\": \"shell/ascending\", \"order\": \"n log n to n (log n)²\", \"scale\": 3, \"powers\": $(nine 1),
   \"logs\": 1.5},
  {\"name\": \"quick/random\", \"order\": \"n log n\", \"scale\": 3, \"powers\": $(nine 1), \"logs\": 1},
  {\"name\": \"quick/all_equal\", \"order\": \"n log n\", \"scale\": 3, \"powers\": $(nine 1)},
  {\"name\": \"insert/nearly_sorted\", \"order\": \"n^1.5\", \"scale\": 1, \"powers\": $(nine 1.5)},
  {\"name\": \"quick/pipe_organ\", \"order\": \"its comparisons\", \"scale\": 2, \"powers\": $(nine 1),
   \"logs\": 2, \"counted\": {\"scale\": 0.3, \"power\": 1, \"logs\": 2}},
  {\"name\": \"shell/pipe_organ\", \"order\": \"its comparisons\", \"scale\": 2, \"powers\": $(nine 1.3),
   \"counted\": {\"scale\": 1, \"power\": 1, \"logs\": 1}}
]" > "$tmp/sweeps.json"
fits=$("$scaling" --fit < "$tmp/sweeps.json")

# A sweep run twice as slow throughout leaves the exponent, and the interval, exact.
check "$(fit bubble random) | $(near .exponent.value 2) and $(near '.exponent.interval[0]' 2) and $(near '.exponent.interval[1]' 2) and .done"
# One point slowed 3x in one sweep of nine bends that sweep alone: the median is exact.
check "$(fit insert ascending) | $(near .exponent.value 1) and .exponent.replicates == 9 and .exponent.replicate == \"sweep\" and .done and .flags.wide == null"
# Nine sweeps: the median of the slopes, and the interval from the 2nd to the 8th of them
# (coverage 1 - 2 (1 + 9) / 2^9); half of its width is 0.10, a noisy host.
check "$(fit select random) | $(near .exponent.value 2) and $(near '.exponent.interval[0]' 1.90) and $(near '.exponent.interval[1]' 2.10) and $(near .exponent.coverage '1 - 20 / 512') and (.done | not) and .flags.wide.reason == \"a noisy host\""
# Three sweeps: [min, max] would cover 75 %, too little for an interval at 90 %: none is
# given, the estimate says why, and the warning says so.
check "$(fit select all_equal) | .exponent.interval == null and .exponent.no_interval == \"3 sweeps, too few for 90 %\" and $(near .exponent.coverage 0.75) and .flags.wide.reason == \"too few sweeps for an interval\" and .flags.wide.half_width == null"
# The fit starts at n = 4096, where the constant that swamps the small sizes is gone.
check "$(fit quick ascending) | .fit_from == 4096 and .fit_points == 5 and $(near .exponent.value 2) and .done"
# Six exact sweeps are not enough to be done; seven are.
check "$(fit quick descending) | $(near .exponent.value 2) and (.done | not)"
# 0.83 for a linear sort is off its order; an off-doubling size sits on the same line.
check "$(fit insert all_equal) | .expected == [1, 1] and $(near .flags.off_order.by -0.17)"
# An order with logarithms predicts its local exponent over the sizes fitted: exact
# n ln n times fit it exactly, and plain n times lie below it, by more than the margin.
check "$(fit quick random) | $(near .exponent.value '.expected[0]') and .expected[0] == .expected[1] and .flags.off_order == null"
check "$(fit quick random) | .expected[0] > 1.09 and .expected[0] < 1.11"
check "$(fit quick all_equal) | $(near .exponent.value 1) and .flags.off_order.by < -0.07"
# Shell sort's range runs from n log n to n (log n)²: n (ln n)^1.5 lies inside it, n^1.5
# far above it (fitted over 4096 to 65536, six sizes with the one off the doublings).
check "$(fit shell ascending) | .expected[0] < .exponent.value and .exponent.value < .expected[1] and .flags.off_order == null"
check "$(fit shell random) | $(near .exponent.value 1.5) and .fit_points == 6 and $(near .flags.off_order.by '1.5 - .expected[1]')"
check "$(fit insert nearly_sorted) | .expected == [1.5, 1.5] and $(near .exponent.value 1.5) and .flags.off_order == null"
# A series held to its comparisons is held to their local exponent over the sizes fitted:
# a time that grows as the counts do passes, one that grows as n^1.3 while the counts grow
# as n ln n lies above them by more than the margin.
check "$(fit quick pipe_organ) | $(near .expected[0] .comparisons_exponent) and $(near .exponent.value .expected[0]) and .expected[0] > 1.15 and .flags.off_order == null"
# Each size carries its first count, and none where none was counted.
check "$(fit quick pipe_organ) | .times[0] | .n == 256 and $(near .comparisons '0.3 * 256 * (256 | log) * (256 | log)')"
check "$(fit bubble random) | [.times[].comparisons] | all(. == null)"
check "$(fit shell pipe_organ) | .expected[0] > 1.09 and .expected[0] < 1.11 and $(near .flags.off_order.by '1.3 - .expected[0]')"
# The sizes' times: the median over sweeps, with its interval.
check "$(fit bubble random) | .times[0] | .n == 256 and .ns.value == 65536 and .ns.interval == [65536, 65536] and .ns.replicates == 9"
# The series come in the context's order of algorithms and shapes.
check '[.series[] | "\(.algorithm)/\(.shape)"] == ["bubble/random", "insert/all_equal", "insert/ascending", "insert/nearly_sorted", "quick/all_equal", "quick/ascending", "quick/descending", "quick/pipe_organ", "quick/random", "select/all_equal", "select/random", "shell/ascending", "shell/pipe_organ", "shell/random"]'
# They follow the context's lists, whatever the names' own order; the names that a list
# does not hold come after the listed ones, by name.
jq '.context.algorithms = "shell,quick" | .context.shapes = "random,ascending"' "$tmp/sweeps.json" \
  > "$tmp/ordered.json"
check '[.series[] | "\(.algorithm)/\(.shape)"] == ["shell/random", "shell/ascending", "shell/pipe_organ", "quick/random", "quick/ascending", "quick/all_equal", "quick/descending", "quick/pipe_organ", "bubble/random", "insert/ascending", "insert/all_equal", "insert/nearly_sorted", "select/random", "select/all_equal"]' \
  "$("$scaling" --fit < "$tmp/ordered.json")"
# Repetitions of a size within a sweep count as their median, failed runs and aggregates
# not at all, and a time in us as a thousand ns: a series written so fits as before.
jq '.benchmarks |= [.[] | select(.run_name | startswith("quick/random/"))
      | (.real_time /= 1000 | .time_unit = "us"), (.real_time *= 0.5), (.real_time *= 1.5),
        (.real_time *= 100 | .run_type = "aggregate"), (.real_time *= 100 | .error_occurred = true)]' \
  "$tmp/sweeps.json" > "$tmp/repeated.json"
check "$(jq -c "$(fit quick random)" <<<"$fits") as \$plain | .series | length == 1 and (.[0]
  | $(near .exponent.value "\$plain.exponent.value") and .exponent.replicates == 9 and ([.times[].ns.replicates] | unique) == [9]
    and ([.times[].ns.value] as \$ns | [\$plain.times[].ns.value] as \$q
         | \$ns | length == (\$q | length) and all(range(0; \$q | length); (\$ns[.] / \$q[.] - 1 | fabs) < 1e-12)))" \
  "$("$scaling" --fit < "$tmp/repeated.json")"

# refused RESULT LINE: the fit of RESULT fails with status 1, this one line on stderr
# (naming the series) and nothing on stdout.
refused() {
  local status=0
  "$scaling" --fit < "$1" > "$tmp/out" 2> "$tmp/error" || status=$?
  if [ "$status" -ne 1 ] || [ -s "$tmp/out" ] || [ "$(cat "$tmp/error")" != "$2" ]; then
    echo "FAILED: expected status 1, no output and the line '$2'; got status $status and:" >&2
    cat "$tmp/error" >&2
    failed=1
  fi
}
# A label that names no known order stops the fit: no order goes unchecked.
jq '.benchmarks[0].label = "n^1.3"' "$tmp/sweeps.json" > "$tmp/unknown.json"
refused "$tmp/unknown.json" "sortbench-scaling: bubble/random: no known order of growth is labelled 'n^1.3'"

# A series held to its comparisons, with none counted at some size fitted, stops the fit
# too, naming the series.
jq '.benchmarks |= map(if .run_name == "quick/pipe_organ/8192" then del(.comparisons) else . end)' \
  "$tmp/sweeps.json" > "$tmp/uncounted.json"
refused "$tmp/uncounted.json" \
  "sortbench-scaling: quick/pipe_organ: a series is held to its comparisons, but they were not counted at every size fitted"

# compare.sh: the same two series in A and B. Quick sort's sweeps move by 0.02 and their
# intervals overlap; Shell sort's move by 0.08 and stand apart.
make '[{"name": "quick/random", "order": "n log n", "scale": 5, "powers": [1.09, 1.10, 1.11, 1.10, 1.10]},
       {"name": "shell/random", "order": "n log n to n (log n)²", "scale": 4, "powers": [1.19, 1.20, 1.21, 1.20, 1.20]}]' \
  > "$tmp/a.json"
make '[{"name": "quick/random", "order": "n log n", "scale": 5, "powers": [1.11, 1.12, 1.13, 1.12, 1.12]},
       {"name": "shell/random", "order": "n log n to n (log n)²", "scale": 4, "powers": [1.27, 1.28, 1.29, 1.28, 1.28]}]' \
  > "$tmp/b.json"
comparison=$("$scripts/compare.sh" "$tmp/a.json" "$tmp/b.json" 2> "$tmp/summary")
for expected in '| quick | random | 1.10 [1.09, 1.11] | 1.12 [1.11, 1.13] | 0.02 | intervals overlap: no difference shown |' \
                '| shell | random | 1.20 [1.19, 1.21] | 1.28 [1.27, 1.29] | 0.08 ⚠ | intervals apart: a difference ⚠ |'; do
  grep -qF -- "$expected" <<<"$comparison" ||
    { echo "FAILED: the comparison lacks '$expected' in:" >&2; echo "$comparison" >&2; failed=1; }
done
for expected in '1 of 2 series differ by more than 0.05' \
                '2 series compared: 1 with intervals apart (a difference), 1 with intervals that overlap (no difference shown)' \
                'shell/random: exponent 1.20 [1.19, 1.21] in A, 1.28 [1.27, 1.29] in B: intervals apart: a difference'; do
  grep -qxF -- "$expected" "$tmp/summary" ||
    { echo "FAILED: no summary line '$expected' in: $(cat "$tmp/summary")" >&2; failed=1; }
done

[ "$failed" -eq 0 ] || exit 1
echo "scaling fit: all checks passed"
