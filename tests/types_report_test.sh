#!/usr/bin/env bash
# Usage: types_report_test.sh SORTBENCH-TYPES
# The types study's analysis (SORTBENCH-TYPES --analyze) on synthetic sweeps with known
# answers (crossovers, ratios to the fastest sort, exponents), and its refusal of input that
# is not such sweeps; the report script's refusals: bad settings, and a program that fails,
# in a sweep or in the analysis, which leave an earlier report as it was; and a report made
# without gnuplot, whole but for its picture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../scripts"
program=${1:?usage: types_report_test.sh SORTBENCH-TYPES}
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
needs jq jq
# shellcheck source=tests/lib/json_checks.sh
. "$here/lib/json_checks.sh"

# Seven sweeps of one type, with times in ns that follow known rules: insertion sort
# 0.5 n² + 50 n (n² alone from 1024 up); quick sort 0.8 of insertion sort from 48 up and 1.2 below, with 1.1 at
# 32 besides 1.2, and at 24 0.9 (faster there, but not from there on); Shell sort always
# 1.3 of insertion sort; std::sort always 0.5. From 1024 up, quick sort and std::sort grow
# as 10 and 5 n log2 n. Sweep w scales every time by 1 + w / 100, so
# that a sweep's ratios stay and its times move.
runs=$(jq -n -c '
  [4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512] as $small
  | def insert($n): 0.5 * $n * $n + (if $n >= 1024 then 0 else 50 * $n end);
    def quick($n): if $n >= 1024 then 10 * $n * ($n | log2)
                   elif $n == 24 then 0.9 * insert($n) elif $n >= 48 then 0.8 * insert($n)
                   else 1.2 * insert($n) end;
    def time($s; $n): {insert: insert($n), quick: quick($n), shell: (1.3 * insert($n)),
                       std_sort: (if $n >= 1024 then 5 * $n * ($n | log2) else 0.5 * insert($n) end)}[$s];
  {context: {sorts: "insert,shell,quick,std_sort", types: "int32",
             small_sizes: ($small | map(tostring) | join(",")), common_n: "1024",
             crossing_sorts: "quick,shell,std_sort", baseline_sort: "insert"},
   benchmarks: [range(1; 8) as $w | ("insert", "shell", "quick", "std_sort") as $s
     | ($small + [1024, 2048, 4096])[] as $n
     | {run_name: "\($s)/int32/\($n)", run_type: "iteration", sweep: $w, time_unit: "ns",
        real_time: (time($s; $n) * (1 + $w / 100)), comparisons: 10, moves: 20}]}')
analyze() { "$program" --analyze; }
analysis=$(analyze <<<"$runs")
crossing() { echo "first(.crossovers[] | select(.type == \"int32\" and .sort == \"$1\"))"; }
check "$analysis" "$(crossing quick) | .median == 48 and .interval == [48, 48] and .sure"
check "$analysis" "$(crossing shell) | .median == \"above\" and .interval == [\"above\", \"above\"]"
check "$analysis" "$(crossing std_sort) | .median == 4"
check "$analysis" '.sweeps == 7 and (.cells | length) == 4'
check "$analysis" 'first(.cells[] | select(.sort == "std_sort")) | .fastest and .relative.median == 1'
check "$analysis" 'first(.cells[] | select(.sort == "insert")) | ((.exponent.median - 2) | fabs) < 0.02
  and ((.relative.median - (0.5 * 1024 * 1024) / (5 * 1024 * 10)) | fabs) < 1e-9
  and .comparisons == 10 and .moves == 20'
table=$(jq -r -f "$scripts/types/table.jq" <<<"$analysis")
grep -qE '^\| int32 \| 48 \[48, 48\] \| above 512 \[above 512, above 512\] \| at or below 4 \[4, 4\] \|$' <<<"$table" ||
  { echo "FAILED: no crossover row in:" >&2; echo "$table" >&2; failed=1; }
# Three sweeps are too few for an interval: the crossover says so rather than give one.
few=$(jq -c '.benchmarks |= map(select(.sweep <= 3))' <<<"$runs" | analyze)
check "$few" "$(crossing quick) | .median == 48 and .interval == null and (.sure | not)"
grep -qF '48 (3 sweeps: too few for an interval)' <<<"$(jq -r -f "$scripts/types/table.jq" <<<"$few")" ||
  { echo "FAILED: three sweeps show an interval" >&2; failed=1; }

# Eleven sweeps, the host slowing quick sort's small sizes 1.8 times in sweeps 5 to 8: it
# looks slower than insertion sort throughout there. Only the sweeps whose neighbours ran
# quiet count (1 to 3, 10 and 11), and the crossover stays where it is, with its interval.
phased=$(jq -c '.benchmarks |= [range(1; 12) as $w | .[] | select(.sweep == 1)
  | .sweep = $w
  | if $w >= 5 and $w <= 8 and (.run_name | test("^quick/int32/[0-9]{1,3}$"))
    then .real_time *= 1.8 else . end]' <<<"$runs" | analyze)
check "$phased" "$(crossing quick) | .sweeps == 5 and .median == 48 and .interval == [48, 48]"
check "$phased" '.quiet.set_aside > 0 and .quiet.share_set_aside < 0.2'
# Six sweeps, Shell sort just faster than insertion sort at 512 in three (and nowhere else)
# and just slower in the others: the median lies between 512 and none, above the range, and
# within its own interval.
split=$(jq -c '.benchmarks |= map(select(.sweep <= 6)
  | if .run_name == "shell/int32/512"
    then .real_time *= (if .sweep % 2 == 1 then 0.99 else 1.01 end) / 1.3 else . end)' <<<"$runs" | analyze)
check "$split" "$(crossing shell) | .places == [14, 15, 14, 15, 14, 15] and .median == \"above\"
  and .interval == [512, \"above\"]"
grep -qF '| above 512 [512, above 512] |' <<<"$(jq -r -f "$scripts/types/table.jq" <<<"$split")" ||
  { echo "FAILED: no crossover between 512 and above 512" >&2; failed=1; }

# The analysis refuses what is not such sweeps with one line and writes nothing.
while IFS='|' read -r what change; do
  if jq -c "$change" <<<"$runs" | "$program" --analyze > "$tmp/out" 2> "$tmp/err" ||
    [ -s "$tmp/out" ] || [ "$(wc -l < "$tmp/err")" -ne 1 ] ||
    ! grep -q '^sortbench-types: cannot analyze the sweeps: ' "$tmp/err"; then
    echo "FAILED: --analyze did not refuse $what in one line:" >&2
    cat "$tmp/err" >&2
    failed=1
  fi
done <<'MALFORMED'
a context without common_n|del(.context.common_n)
a run named without its size|.benchmarks[5].run_name = "insert/int32"
a time in hours|.benchmarks[5].time_unit = "h"
a time of zero|.benchmarks[5].real_time = 0
MALFORMED
if "$program" --analyze <<<'{"context": {' > "$tmp/out" 2> "$tmp/err" || [ -s "$tmp/out" ] ||
  [ "$(wc -l < "$tmp/err")" -ne 1 ]; then
  echo "FAILED: --analyze did not refuse JSON cut short in one line:" >&2
  cat "$tmp/err" >&2
  failed=1
fi
# The script refuses bad settings and a failed sweep with one line, and keeps an earlier
# report.
report="$scripts/types-report.sh"
mkdir "$tmp/report"
echo "an earlier report" > "$tmp/report/types.md"
expect_refusal() {
  local pattern=$1
  shift
  if "$@" > "$tmp/out" 2> "$tmp/err" || [ "$(wc -l < "$tmp/err")" -ne 1 ] ||
    ! grep -qE "$pattern" "$tmp/err"; then
    echo "FAILED: '$*' did not fail with one line matching '$pattern':" >&2
    cat "$tmp/err" >&2
    failed=1
  fi
}
printf '#!/bin/sh\necho "sortbench-types: the output differs from std::sort" >&2\nexit 1\n' > "$tmp/failing"
chmod +x "$tmp/failing"
expect_refusal 'SWEEPS must be a positive whole number' env SWEEPS=0 "$report" "$tmp/report"
expect_refusal 'BUDGET must be a positive whole number' env BUDGET=soon "$report" "$tmp/report"
expect_refusal "sortbench-types failed in sweep 1 \(sortbench-types: the output differs from std::sort\); $tmp/report is unchanged" \
  env SORTBENCH_TYPES="$tmp/failing" "$report" "$tmp/report"
[ "$(cat "$tmp/report/types.md")" = "an earlier report" ] ||
  { echo "FAILED: a failed run changed the earlier report" >&2; failed=1; }

# A stand-in for sortbench-types that writes the synthetic sweeps of TYPES_RUNS, one a run,
# and hands --analyze to the program (TYPES_PROGRAM).
cat > "$tmp/types" <<'STANDIN'
#!/bin/sh
[ "$1" = --analyze ] && exec "$TYPES_PROGRAM" --analyze
for argument in "$@"; do
  case "$argument" in
    --benchmark_out=*) out=${argument#--benchmark_out=} ;;
    --benchmark_context=*) context=${argument#--benchmark_context=} ;;
  esac
done
sweep=${context#sweep=}
sweep=${sweep%%,*}
jq --argjson sweep "$sweep" --arg started "${context##*started=}" \
  '.context += {sweep: "\($sweep)", started: $started, executable: "/made/here/sortbench-types"}
   | .benchmarks |= map(select(.sweep == $sweep) | del(.sweep))' "$TYPES_RUNS" > "$out"
STANDIN
chmod +x "$tmp/types"
# Sweeps that the analysis refuses fail the report with the analysis's reason, and keep the
# earlier one.
jq -c '.benchmarks[5].time_unit = "h"' <<<"$runs" > "$tmp/bad-runs.json"
if env SWEEPS=1 SORTBENCH_TYPES="$tmp/types" TYPES_PROGRAM="$program" TYPES_RUNS="$tmp/bad-runs.json" \
  GNUPLOT="$tmp/no-gnuplot" "$report" "$tmp/report" > "$tmp/out" 2> "$tmp/err" ||
  ! grep -q "^sortbench-types: cannot analyze the sweeps: a run's time_unit" "$tmp/err" ||
  ! grep -qxF "types-report: the analysis, the table or the grid failed; $tmp/report is unchanged" "$tmp/err" ||
  [ "$(cat "$tmp/report/types.md")" != "an earlier report" ]; then
  echo "FAILED: sweeps that the analysis refuses did not fail the report, or changed the earlier one:" >&2
  cat "$tmp/err" >&2
  failed=1
fi

# A run that succeeds, here without gnuplot, writes the JSON and the tables, names the
# picture it could not draw in one line, and exits 0.
jq -c . <<<"$runs" > "$tmp/runs.json"
if ! env SWEEPS=3 SORTBENCH_TYPES="$tmp/types" TYPES_PROGRAM="$program" TYPES_RUNS="$tmp/runs.json" \
  GNUPLOT="$tmp/no-gnuplot" "$report" "$tmp/report" > "$tmp/out" 2> "$tmp/err"; then
  echo "FAILED: the report without gnuplot did not succeed:" >&2
  cat "$tmp/err" >&2
  failed=1
fi
# The report names the program that made it, and not the path it ran from.
check "$(cat "$tmp/report/types.json")" '.context.executable == "sortbench-types"'
if [ ! -s "$tmp/report/types.json" ] || [ -e "$tmp/report/grid.png" ] ||
  ! grep -qE '^\| int32 \| 48 \(3 sweeps: too few for an interval\)' "$tmp/report/types.md" ||
  ! grep -qF '(The grid of this report was not drawn: gnuplot was not found when it was made.)' "$tmp/report/types.md" ||
  [ "$(grep -c gnuplot "$tmp/err")" -ne 1 ] ||
  ! grep -qE '^types-report: gnuplot .* was not found or does not run: the report holds its tables and its JSON, but not grid.png' "$tmp/err"; then
  echo "FAILED: without gnuplot, the report is not whole but for its grid, with one notice:" >&2
  cat "$tmp/err" >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "types report: all checks passed"
exit "$failed"
