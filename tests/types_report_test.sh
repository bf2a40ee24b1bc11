#!/usr/bin/env bash
# Usage: types_report_test.sh SORTBENCH-TYPES
# The types study's analysis (SORTBENCH-TYPES --analyze) on synthetic sweeps with known
# answers (crossovers, ratios to the fastest sort, exponents), and its refusal of input that
# is not such sweeps; the report (SORTBENCH-TYPES --report): its tables and its grid's script
# and data, written from the synthetic sweeps (--from); its refusals, in one line, of bad
# settings, of an OUTDIR that holds other files, of a sweep that fails and of sweeps that the
# analysis refuses, each leaving an earlier report as it was; and short runs of real sweeps
# through scripts/types-report.sh, planned and forced, made without gnuplot: whole but for
# the picture, with one notice.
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
# table NAME: the types.md of a report on the runs on standard input, written from them
# (--from) into $tmp/NAME without gnuplot.
table() {
  cat > "$tmp/$1.json"
  GNUPLOT="$tmp/no-gnuplot" "$program" --report="$tmp/$1" --from="$tmp/$1.json" --command=made-here \
    2> "$tmp/$1.err" || { echo "FAILED: no report on the runs $1:" >&2; cat "$tmp/$1.err" >&2; failed=1; }
  cat "$tmp/$1/types.md" 2> /dev/null
}
analysis=$(analyze <<<"$runs")
crossing() { echo "first(.crossovers[] | select(.type == \"int32\" and .sort == \"$1\"))"; }
check "$analysis" "$(crossing quick) | .size == 48 and .size_interval == [48, 48] and .place.value == 7
  and .place.interval == [7, 7] and .place.replicates == 7 and .place.replicate == \"sweep\""
check "$analysis" "$(crossing shell) | .size == \"above\" and .size_interval == [\"above\", \"above\"]"
check "$analysis" "$(crossing std_sort) | .size == 4"
check "$analysis" '.sweeps == 7 and (.cells | length) == 4'
check "$analysis" 'first(.cells[] | select(.sort == "std_sort")) | .fastest and .relative.value == 1'
check "$analysis" 'first(.cells[] | select(.sort == "insert")) | ((.exponent.value - 2) | fabs) < 0.02
  and ((.relative.value - (0.5 * 1024 * 1024) / (5 * 1024 * 10)) | fabs) < 1e-9
  and .relative.coverage > 0.9 and .relative.replicates == 7
  and .comparisons == 10 and .moves == 20'
table=$(table seven <<<"$runs")
grep -qE '^\| int32 \| 48 \[48, 48\] \| above 512 \[above 512, above 512\] \| at or below 4 \[4, 4\] \|$' <<<"$table" ||
  { echo "FAILED: no crossover row in:" >&2; echo "$table" >&2; failed=1; }
grep -qxF "Made with \`made-here\`." <<<"$table" ||
  { echo "FAILED: the table does not name the command that made it" >&2; failed=1; }
# The report's JSON is the runs and the analysis that --analyze gives of them.
check "$(jq -s '{report: .[0], runs: .[1], analysis: .[2]}' "$tmp/seven/types.json" - <<<"$runs$analysis")" \
  '.report == .runs + {analysis: .analysis}'
# The grid's data: a cell per sort of the one type, in the analysis's orders, std::sort the
# fastest, each with its ratio's interval; its script draws grid.dat into grid.png, both named
# from inside the folder.
grid_data=$(grep -v '^#' "$tmp/seven/grid.dat")
if [ "$(wc -l <<<"$grid_data")" -ne 4 ] || ! grep -qx '3 0 1.0 1.0 1.0' <<<"$grid_data" ||
  ! grep -qE '^0 0 10\.24[0-9]* 10\.24[0-9]* 10\.24[0-9]*$' <<<"$grid_data" ||
  ! grep -qE '^2 0 2\.0 ' <<<"$grid_data"; then
  echo "FAILED: the grid's data is not a cell per sort with its interval:" >&2; echo "$grid_data" >&2; failed=1
fi
# grid_matches_page NAME: each cell of the grid's data carries the ratio and the interval that
# the page's table gives of it, "no interval" where the page says none.
grid_matches_page() {
  local column row ratio lo hi sort shown
  local sorts=(insert shell quick std_sort)
  while read -r column row ratio lo hi; do
    [ "$row" = 0 ] || { echo "FAILED: $1's grid has a row of no type: $row" >&2; failed=1; }
    if [ "$lo" = NaN ]; then
      shown=$(printf '%.2f (no interval' "$ratio")
    else
      shown=$(printf '%.2f [%.2f, %.2f]×' "$ratio" "$lo" "$hi")
    fi
    sort=${sorts[$column]}
    # The page's table row of int32, its cell of that sort (the type is column 1).
    cell=$(grep '^| int32 |' "$tmp/$1/types.md" | head -n 1 | awk -F' [|] ' -v k=$((column + 2)) '{print $k}')
    [[ "$cell" == *" · $shown"* ]] ||
      { echo "FAILED: $1's grid shows $sort as '$shown', its page as '$cell'" >&2; failed=1; }
  done < <(grep -v '^#' "$tmp/$1/grid.dat")
}
grid_matches_page seven
# The ranking, fastest first: seven sweeps set every sort's interval apart from the next's.
grep -qxE -- '- int32: std_sort [0-9.]+ < quick [0-9.]+ < insert [0-9.]+ < shell [0-9.]+' "$tmp/seven/types.md" ||
  { echo "FAILED: the ranking of seven sweeps: $(grep -- '^- int32' "$tmp/seven/types.md")" >&2; failed=1; }
if ! grep -qxF 'set output "grid.png"' "$tmp/seven/grid.gp" ||
  ! grep -qF 'plot "grid.dat" using' "$tmp/seven/grid.gp" ||
  ! grep -qF "set xtics ('insert' 0, 'shell' 1, 'quick' 2, 'std_sort' 3)" "$tmp/seven/grid.gp" ||
  ! grep -qF "set ytics ('int32' 0)" "$tmp/seven/grid.gp" || grep -qF "$tmp" "$tmp/seven/grid.gp"; then
  echo "FAILED: the grid's script does not draw grid.dat into grid.png from its folder:" >&2
  cat "$tmp/seven/grid.gp" >&2
  failed=1
fi
# Three sweeps are too few for an interval: the crossover says so rather than give one.
few_runs=$(jq -c '.benchmarks |= map(select(.sweep <= 3))' <<<"$runs")
few=$(analyze <<<"$few_runs")
check "$few" "$(crossing quick) | .size == 48 and .size_interval == null and .place.interval == null"
grep -qF '48 (no interval: 3 sweeps, too few for 90 %)' <<<"$(table few <<<"$few_runs")" ||
  { echo "FAILED: three sweeps show an interval" >&2; failed=1; }
# Without intervals the grid's cells have none either, and no ranking tells two sorts apart.
grid_matches_page few
grep -qF 'NaN NaN' "$tmp/few/grid.dat" || { echo "FAILED: the grid gives intervals that three sweeps lack" >&2; failed=1; }
grep -qxE -- '- int32: std_sort [0-9.]+ ≈ quick [0-9.]+ ≈ insert [0-9.]+ ≈ shell [0-9.]+' "$tmp/few/types.md" ||
  { echo "FAILED: three sweeps rank sorts apart: $(grep -- '^- int32' "$tmp/few/types.md")" >&2; failed=1; }

# Eleven sweeps, the host slowing quick sort's small sizes 1.8 times in sweeps 5 to 8: it
# looks slower than insertion sort throughout there. Those four sweeps' slow times are set
# aside and the other seven count, and the crossover stays where it is, with its interval.
phased=$(jq -c '.benchmarks |= [range(1; 12) as $w | .[] | select(.sweep == 1)
  | .sweep = $w
  | if $w >= 5 and $w <= 8 and (.run_name | test("^quick/int32/[0-9]{1,3}$"))
    then .real_time *= 1.8 else . end]' <<<"$runs" | analyze)
check "$phased" "$(crossing quick) | .place.replicates == 7 and .size == 48 and .size_interval == [48, 48]"
check "$phased" '.quiet.set_aside > 0 and .quiet.share_set_aside < 0.2'
# The report names the benchmark that kept the least share of its sweeps: a slowed quick.
check "$phased" '.quiet.least_kept | (.share - 7 / 11 | fabs) < 1e-9 and .sort == "quick" and .type == "int32"'
# Six sweeps, Shell sort just faster than insertion sort at 512 in three (and nowhere else)
# and just slower in the others: the median lies between 512 and none, above the range, and
# within its own interval.
split_runs=$(jq -c '.benchmarks |= map(select(.sweep <= 6)
  | if .run_name == "shell/int32/512"
    then .real_time *= (if .sweep % 2 == 1 then 0.99 else 1.01 end) / 1.3 else . end)' <<<"$runs")
split=$(analyze <<<"$split_runs")
check "$split" "$(crossing shell) | .places == [14, 15, 14, 15, 14, 15] and .size == \"above\"
  and .size_interval == [512, \"above\"]"
grep -qF '| above 512 [512, above 512] |' <<<"$(table split <<<"$split_runs")" ||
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

# expect_refusal PATTERN COMMAND...: the command fails with one line on standard error that
# matches PATTERN.
expect_refusal() {
  local pattern=$1
  shift
  if "$@" > "$tmp/out" 2> "$tmp/err" || [ "$(wc -l < "$tmp/err")" -ne 1 ] ||
    ! grep -qE -- "$pattern" "$tmp/err"; then
    echo "FAILED: '$*' did not fail with one line matching '$pattern':" >&2
    cat "$tmp/err" >&2
    failed=1
  fi
}
report="$scripts/types-report.sh"
filter='--benchmark_filter=^(insert|quick)/int32/(4|8|1024|2048)$'
short=--benchmark_min_time=0.001
earlier="$tmp/report"
mkdir "$earlier"
echo "an earlier report" > "$earlier/types.md"
# Bad settings, a sweep that fails, and sweeps that the analysis refuses, each in one line;
# none of them touches the earlier report.
jq -c '.benchmarks[5].time_unit = "h"' <<<"$runs" > "$tmp/bad-runs.json"
# In a pattern, TMP stands for $tmp, and UNCHANGED for the end of a line that says the earlier
# report is unchanged.
tmp_pattern=${tmp//./\\.}
while IFS='|' read -r pattern command; do
  pattern=${pattern//UNCHANGED/; TMP/report is unchanged\$}
  pattern=${pattern//TMP/$tmp_pattern}
  eval "expect_refusal \"\$pattern\" $command"
done <<'REFUSALS'
^sortbench-types: --sweeps takes a whole number from 1 to 1000 \(got '0'\)$|env SORTBENCH_TYPES="$program" SWEEPS=0 "$report" "$earlier"
^sortbench-types: --budget takes a whole number of seconds from 1 to 100000 \(got 'soon'\)$|env SORTBENCH_TYPES="$program" BUDGET=soon "$report" "$earlier"
^sortbench-types: --from reports on sweeps already run, and takes no flag of the sweeps|"$program" --report="$earlier" --from="$tmp/bad-runs.json" "$filter"
^sortbench-types: listing the benchmarks failed: Failed to match any benchmarks against regex: nothingUNCHANGED|env SORTBENCH_TYPES="$program" "$report" "$earlier" --benchmark_filter=nothing
^sortbench-types: unknown flag '--benchmark_sorts=all' \(--help lists the flags\)$|"$program" --report="$earlier" --benchmark_sorts=all
^sortbench-types: --budget=1 is less than one sweep, which takes 8 s at least here \(8 benchmarks, each timed for 1 s\); an interval takes 5 sweeps, 40 s at least: --budget=40 or more$|"$program" --report="$earlier" --budget=1 "$filter" --benchmark_min_time=1
^sortbench-types: cannot analyze the sweeps: a run's time_unit.*UNCHANGED|"$program" --report="$earlier" --from="$tmp/bad-runs.json"
^sortbench-types: cannot read TMP/missing\.json: No such file or directoryUNCHANGED|"$program" --report="$earlier" --from="$tmp/missing.json"
REFUSALS
if [ "$(cat "$earlier/types.md")" != "an earlier report" ] || [ "$(ls -A "$earlier")" != types.md ]; then
  echo "FAILED: a refused or failed run changed the earlier report" >&2
  failed=1
fi
[ -z "$(find "$tmp" -maxdepth 1 -name '.*')" ] ||
  { echo "FAILED: a failed run left its work folder beside OUTDIR:" >&2; ls -A "$tmp" >&2; failed=1; }

# An OUTDIR that is not a folder, or holds anything but a report's own files, is refused
# before any sweep, and stays as it was.
mkdir "$tmp/notes"
echo "mine" > "$tmp/notes/notes.txt"
echo "mine" > "$tmp/plain-file"
expect_refusal "^sortbench-types: $tmp/notes holds 'notes.txt', which is not a file of this report" \
  "$program" --report="$tmp/notes" "$filter" "$short"
expect_refusal "^sortbench-types: $tmp/plain-file exists and is not a folder" \
  "$program" --report="$tmp/plain-file" "$filter" "$short"
if [ "$(cat "$tmp/notes/notes.txt")" != mine ] || [ "$(cat "$tmp/plain-file")" != mine ]; then
  echo "FAILED: a refused OUTDIR changed" >&2
  failed=1
fi

# without_gnuplot NAME ENV...: the script on short real sweeps into the earlier report's
# folder, without gnuplot, with the settings ENV; its standard error in $tmp/NAME.err.
without_gnuplot() {
  local name=$1
  shift
  if ! env "$@" SORTBENCH_TYPES="$program" GNUPLOT="$tmp/no-gnuplot" "$report" "$earlier" \
    "$filter" "$short" > "$tmp/$name.out" 2> "$tmp/$name.err"; then
    echo "FAILED: the $name report without gnuplot did not succeed:" >&2
    cat "$tmp/$name.err" >&2
    failed=1
  fi
}
# Two forced sweeps replace the earlier report with one whole but for its picture, which one
# notice names; every run is marked with its sweep, and the report names the program that made
# it, not the path it ran from, and the script's command.
without_gnuplot forced SWEEPS=2
check "$(cat "$earlier/types.json")" '.context.executable == "sortbench-types" and .context.sweeps == 2
  and ([.benchmarks[].sweep] | unique) == [1, 2] and .analysis.sweeps == 2
  and ([.benchmarks[] | select(.sweep == 1) | .run_name] | length) == 8'
if [ -e "$earlier/grid.png" ] || [ ! -s "$earlier/grid.gp" ] || [ ! -s "$earlier/grid.dat" ] ||
  ! grep -qF "Made with \`SWEEPS=2 scripts/types-report.sh $earlier " "$earlier/types.md" ||
  ! grep -qF '(The grid of this report was not drawn: gnuplot was not found when it was made.)' "$earlier/types.md" ||
  ! grep -qE '^\| int32 \| [^|]+ \| – \| – \|$' "$earlier/types.md" ||
  [ "$(grep -c gnuplot "$tmp/forced.err")" -ne 1 ] ||
  ! grep -qE '^sortbench-types: gnuplot .* was not found or does not run: the report holds its tables and its JSON, but not grid.png' "$tmp/forced.err" ||
  [ "$(head -n 1 "$tmp/forced.err")" != 'sortbench-types: --sweeps=2 leaves every interval out: an interval takes 5 sweeps' ] ||
  ! grep -qx "sortbench-types: wrote $earlier in [0-9]* s: types.json, types.md, grid.gp and grid.dat" "$tmp/forced.err"; then
  echo "FAILED: without gnuplot, the report is not whole but for its grid, with one notice:" >&2
  cat "$tmp/forced.err" >&2
  failed=1
fi
# Planned sweeps: with a budget far beyond what these short sweeps cost, MAX_SWEEPS of them,
# which the report says are too few for an interval before any runs.
without_gnuplot planned BUDGET=60 MAX_SWEEPS=3
if ! jq -e '.context | .sweeps == 3 and .stopped_by == "the sweep limit" and .budget_seconds == 60
            and .max_sweeps == 3' "$earlier/types.json" > /dev/null ||
  [ "$(head -n 1 "$tmp/planned.err")" != 'sortbench-types: --max-sweeps=3 leaves every interval out: an interval takes 5 sweeps' ]; then
  echo "FAILED: the planned sweeps are not MAX_SWEEPS, or the report did not say they leave every interval out:" >&2
  cat "$tmp/planned.err" >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "types report: all checks passed"
exit "$failed"
