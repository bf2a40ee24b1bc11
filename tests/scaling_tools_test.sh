#!/usr/bin/env bash
# Usage: tests/scaling_tools_test.sh SORTBENCH-SCALING
# The scaling report (sortbench-scaling --report, through scripts/scaling-report.sh), its
# comparison and its fit fail loudly: every refusal is one line on standard error and a
# non-zero exit, and a failed report leaves the previous one as it was. A report that
# succeeds holds its JSON, its table and its pictures' scripts, keeps its budget, and says
# before anything runs what its settings leave out. The program's refusals of a bad
# command line are rows of tests/data/bad_inputs.txt.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../scripts"
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
needs jq jq
scaling=$1
# The scripts run the program under test.
export SORTBENCH_SCALING=$scaling
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# expect STATUS ERROR-REGEX COMMAND...: the command exits with STATUS and its standard
# error is one line matching ERROR-REGEX (for status 0, nothing is checked).
expect() {
  local status=$1 error=$2
  shift 2
  "$@" > "$tmp/out" 2> "$tmp/err"
  local actual=$?
  if [ "$actual" -ne "$status" ]; then
    echo "FAILED: '$*' exited $actual, expected $status; stderr: $(cat "$tmp/err")" >&2
    failed=1
  elif [ "$status" -ne 0 ] &&
    { [ "$(wc -l < "$tmp/err")" -ne 1 ] || ! grep -qE -- "$error" "$tmp/err"; }; then
    echo "FAILED: '$*' wrote to stderr, expected one line matching '$error':" >&2
    cat "$tmp/err" >&2
    failed=1
  fi
}

jq -f "$here/data/make_sweeps.jq" > "$tmp/good.json" <<'SWEEPS'
[{"name": "quick/random", "order": "n log n", "scale": 5, "powers": [1.1, 1.1, 1.1, 1.1, 1.1]}]
SWEEPS
# The comparison refuses a result that no report can be made of, in one line naming it.
compare="$scripts/scaling/compare.sh"
expect 2 '^usage: ' "$compare" "$tmp/good.json"
: > "$tmp/empty.json"
expect 1 '^sortbench-scaling: .*empty\.json is not JSON: it is empty$' "$compare" "$tmp/empty.json" "$tmp/good.json"
echo 'not json' > "$tmp/text.json"
expect 1 '^sortbench-scaling: .*text\.json is not JSON: a syntax error at byte 2$' "$compare" "$tmp/good.json" "$tmp/text.json"
echo '{}' > "$tmp/none.json"
expect 1 '^sortbench-scaling: .*none\.json: holds no benchmarks$' "$compare" "$tmp/none.json" "$tmp/good.json"
expect 1 '^sortbench-scaling: cannot read .*missing\.json: No such file or directory$' "$compare" "$tmp/missing.json" "$tmp/good.json"
jq '.benchmarks[0].error_occurred = true | .benchmarks[0].error_message = "planted"' \
  "$tmp/good.json" > "$tmp/failed.json"
expect 1 "failed\\.json: these benchmarks failed: $(jq -r '.benchmarks[0].name' "$tmp/good.json")\$" \
  "$compare" "$tmp/good.json" "$tmp/failed.json"
expect 0 '' "$compare" "$tmp/good.json" "$tmp/good.json"
# compare.sh compares with the program: without one, it says so.
expect 1 "$tmp/no-program is not an executable: set SORTBENCH_SCALING" \
  env SORTBENCH_SCALING="$tmp/no-program" "$compare" "$tmp/good.json" "$tmp/good.json"

# The fit refuses what it cannot fit in one line, and writes nothing: a result that is no
# JSON or holds no benchmarks, a run it cannot read, a flag beside --fit (a wrong command
# line, status 2), and an output that cannot be written.
# shellcheck disable=SC2317  # the three run through expect
fit_of() { "$scaling" --fit < "$1"; }
# shellcheck disable=SC2317
fit_beside_a_flag() { "$scaling" --fit --benchmark_filter=quick < "$tmp/good.json"; }
# shellcheck disable=SC2317
fit_to_a_full_disk() { "$scaling" --fit < "$tmp/good.json" > /dev/full; }
jq '.benchmarks[0].time_unit = "fortnights"' "$tmp/good.json" > "$tmp/unit.json"
jq '.benchmarks[0].run_name = "quick/random"' "$tmp/good.json" > "$tmp/unsized.json"
jq '.benchmarks[0].real_time = "fast"' "$tmp/good.json" > "$tmp/timeless.json"
first=$(jq -r '.benchmarks[0].run_name' "$tmp/good.json")
refuses() {
  local status=1
  [ "$1" != usage ] || { status=2; shift; }
  expect "$status" "$@"
  [ ! -s "$tmp/out" ] || { echo "FAILED: '${*:2}' wrote to stdout" >&2; failed=1; }
}
refuses '^sortbench-scaling: the result on standard input is not JSON: it is empty$' \
  fit_of "$tmp/empty.json"
refuses '^sortbench-scaling: the result on standard input is not JSON: a syntax error at byte 2$' \
  fit_of "$tmp/text.json"
refuses '^sortbench-scaling: the result holds no list of benchmarks$' fit_of "$tmp/none.json"
refuses "^sortbench-scaling: benchmark $first: its time_unit is not ns, us, ms or s\$" \
  fit_of "$tmp/unit.json"
refuses '^sortbench-scaling: benchmark quick/random: its run_name is not <algorithm>/<shape>/<n>' \
  fit_of "$tmp/unsized.json"
refuses "^sortbench-scaling: benchmark $first: its real_time is not a positive number\$" \
  fit_of "$tmp/timeless.json"
refuses usage '^sortbench-scaling: --fit takes no other argument' fit_beside_a_flag
refuses '^sortbench-scaling: cannot write to standard output: ' fit_to_a_full_disk
report="$scripts/scaling-report.sh"
expect 0 '' "$report" --help
grep -q '^Usage: scripts/scaling-report.sh' "$tmp/out" || { echo "FAILED: --help gives no usage" >&2; failed=1; }
# The usage goes to stderr too, before the one line that says what was wrong.
"$report" --benchmark_filter=x > /dev/null 2> "$tmp/err"
status=$?
if [ "$status" -ne 1 ] || ! tail -n 1 "$tmp/err" | grep -q "cannot start with '-'"; then
  echo "FAILED: an OUTDIR starting with '-' gave status $status: $(tail -n 1 "$tmp/err")" >&2
  failed=1
fi
# The script's settings are the program's flags, refused by the program's rules.
expect 2 "^sortbench-scaling: --budget takes a whole number of seconds from 1 to 100000 \(got 'soon'\)$" \
  env BUDGET=soon "$report" "$tmp/report"
expect 2 "^sortbench-scaling: --max-sweeps takes a whole number from 1 to 1000 \(got '0'\)$" \
  env MAX_SWEEPS=0 "$report" "$tmp/report"

# Every report here is made without pictures, but for those of stand-ins for gnuplot:
# gnuplot is hidden behind a name that runs nothing, so that the tables' checks run alike
# wherever the test does; the pictures have a test of their own (tests/pictures_test.sh).
export GNUPLOT="$tmp/no-gnuplot"

# no_leftovers WHAT: the folders that a report builds beside its OUTDIR are all gone.
no_leftovers() {
  local leftovers=("$tmp"/.*-report.* "$tmp"/.*-previous.*)
  if [ -e "${leftovers[0]}" ] || [ -e "${leftovers[1]}" ]; then
    echo "FAILED: $1 left a temporary folder: ${leftovers[*]}" >&2
    failed=1
  fi
}
# unchanged WHAT: the previous report is as it was.
unchanged() {
  if [ "$(cat "$tmp/report/scaling.json" "$tmp/report/exponents.md")" != "$(printf 'previous\nprevious')" ]; then
    echo "FAILED: $1 changed the previous report" >&2
    failed=1
  fi
  no_leftovers "$1"
}

# A run that fails leaves the existing report as it was, and says why in one line.
mkdir "$tmp/report"
echo previous > "$tmp/report/scaling.json"
echo previous > "$tmp/report/exponents.md"
expect 1 '^sortbench-scaling: listing the benchmarks failed: Failed to match any benchmarks .*report is unchanged$' \
  "$report" "$tmp/report" --benchmark_filter='^no-such-benchmark$'
unchanged "a filter that matches nothing"
# A flag that the library refuses is a wrong command line, found before any sweep.
expect 2 "^sortbench-scaling: unknown flag '--benchmark_frobnicate=1' \(--help lists the flags\)$" \
  "$report" "$tmp/report" --benchmark_frobnicate=1
unchanged "a flag that the library refuses"
# A budget below one sweep is refused before any sweep, with the budget the intervals take.
expect 2 '^sortbench-scaling: --budget=1 is less than one sweep, which takes 2 s at least here \(2 benchmarks, each timed for 1 s\); an interval takes 5 sweeps, 10 s at least: --budget=10 or more$' \
  env BUDGET=1 "$report" "$tmp/report" --benchmark_filter='^quick/random/(1024|2048)$' \
  --benchmark_min_time=1
unchanged "a budget below one sweep"
# And a picture that gnuplot cannot draw: this stand-in runs, and fails on every script.
cat > "$tmp/failing-gnuplot" <<'SHIM'
#!/bin/sh
[ "$1" != --version ] || { echo "gnuplot stand-in"; exit 0; }
echo "planted failure" >&2
exit 1
SHIM
chmod +x "$tmp/failing-gnuplot"
expect 1 '^sortbench-scaling: gnuplot could not draw grid\.gp: .*planted failure; .*report is unchanged$' \
  env GNUPLOT="$tmp/failing-gnuplot" MAX_SWEEPS=5 "$report" "$tmp/report" \
  --benchmark_filter='^quick/random/(1024|2048)$' --benchmark_min_time=0.001
unchanged "a picture that could not be drawn"

# A folder that holds anything but a report's own files is refused before anything runs,
# and keeps its files: replacing it would delete them.
mkdir "$tmp/other" && echo mine > "$tmp/other/notes.txt"
expect 1 "holds 'notes.txt', which is not a file of this report" "$report" "$tmp/other"
cp "$tmp/report/scaling.json" "$tmp/other/scaling.json"
expect 1 "holds 'notes.txt', which is not a file of this report" "$report" "$tmp/other"
[ "$(cat "$tmp/other/notes.txt")" = mine ] || { echo "FAILED: notes.txt was touched" >&2; failed=1; }
echo file > "$tmp/plain"
expect 1 "plain exists and is not a folder" "$report" "$tmp/plain"
no_leftovers "a refused OUTDIR"

# A run that succeeds replaces the report as a whole. Two sweeps are too few for any
# series to be done, so the report names the series that the sweep limit cut short, and
# says before anything runs that they leave every interval out. Without gnuplot it writes
# everything but the pictures, their scripts and data included, and says so in one line;
# the warnings go to stderr as well, the first of each kind whole and the rest counted.
expect 0 '' env MAX_SWEEPS=2 "$report" "$tmp/report" \
  --benchmark_filter='^(quick|shell)/random/(1024|2048)$' --benchmark_min_time=0.001
for file in scaling.json exponents.md grid.gp grid.dat random.gp random.dat; do
  [ -s "$tmp/report/$file" ] || { echo "FAILED: the new report has no $file" >&2; failed=1; }
done
no_leftovers "a report"
notices=$(grep -c 'gnuplot' "$tmp/err")
if [ -e "$tmp/report/grid.png" ] || [ -e "$tmp/report/random.png" ] || [ "$notices" -ne 1 ] ||
  ! tail -n 1 "$tmp/err" | grep -qE '^sortbench-scaling: gnuplot .* was not found or does not run: the report holds its tables and its JSON, but not grid.png and the plots of each shape' ||
  ! grep -qF '(The pictures of this report were not drawn: gnuplot was not found when it was made.)' "$tmp/report/exponents.md" ||
  grep -q '\.png' "$tmp/report/exponents.md"; then
  echo "FAILED: without gnuplot, the report is not whole but for its pictures with one notice ($notices lines name gnuplot):" >&2
  cat "$tmp/err" >&2
  failed=1
fi
if [ "$(head -n 1 "$tmp/err")" != 'sortbench-scaling: --max-sweeps=2 leaves every interval out: an interval takes 5 sweeps' ] ||
  ! grep -qx 'sortbench-scaling: warning: shell/random: cut short after 2 sweeps' "$tmp/err" ||
  ! grep -qx 'sortbench-scaling: 1 more warning like: warning: shell/random: cut short after 2 sweeps' "$tmp/err" ||
  ! grep -qx "sortbench-scaling: wrote $tmp/report in [0-9]* s: scaling.json, exponents.md and the scripts and data of 2 pictures" "$tmp/err"; then
  echo "FAILED: the report did not say what its settings leave out, its warnings folded, and what it wrote:" >&2
  cat "$tmp/err" >&2
  failed=1
fi
grep -q '^| quick | random | .* | 2 | .*cut short after 2 sweeps |$' "$tmp/report/exponents.md" ||
  { echo "FAILED: the new table has no quick/random row of two sweeps, cut short" >&2; failed=1; }
grep -qF 'Stopped by the sweep limit before their interval was within ±0.03: shell/random, quick/random.' \
  "$tmp/report/exponents.md" || { echo "FAILED: the report does not name the series cut short" >&2; failed=1; }
if ! jq -e '.context.executable == "sortbench-scaling"' "$tmp/report/scaling.json" > /dev/null ||
   grep -rqF "$tmp" "$tmp/report"/*.gp; then
  echo "FAILED: the report names the program, or a script its data, by the path it ran from" >&2
  failed=1
fi
if ! jq -e '[.benchmarks[].sweep] | unique == [1, 2]' "$tmp/report/scaling.json" > /dev/null ||
   ! jq -e '[.benchmarks[] | select(.sweep == 2) | .comparisons, .counting_seconds] | all(. == null)' \
     "$tmp/report/scaling.json" > /dev/null ||
   ! jq -e '[.benchmarks[] | select(.sweep == 1) | .counting_seconds] | all(. >= 0)' \
     "$tmp/report/scaling.json" > /dev/null ||
   ! jq -e '.context | .sweeps == 2 and .size_orders == ["ascending", "descending"]
              and .max_sweeps == 2 and .budget_seconds == 290 and .stopped_by == "the sweep limit"
              and .unfinished == ["shell/random", "quick/random"] and (has("size_order") | not)' \
     "$tmp/report/scaling.json" > /dev/null ||
   ! jq -e '[.fit.series[] | "\(.algorithm)/\(.shape)"] == ["shell/random", "quick/random"]
              and all(.fit.series[]; .exponent.replicates == 2 and .exponent.interval == null)' \
     "$tmp/report/scaling.json" > /dev/null; then
  echo "FAILED: the runs are not marked with their sweeps, the first sweep does not say what counting cost, later sweeps count comparisons, the context lacks the sweeps' settings, or the fit is not the sweeps'" >&2
  failed=1
fi
# The second sweep runs down, and times each series from where its fit starts: with two
# sizes only, both of them.
if ! jq -e '[.benchmarks[] | select(.sweep == 2) | .run_name] == ["shell/random/2048", "shell/random/1024", "quick/random/2048", "quick/random/1024"]' \
     "$tmp/report/scaling.json" > /dev/null; then
  echo "FAILED: the second sweep did not run the sizes down: $(jq -c '[.benchmarks[] | select(.sweep == 2) | .run_name]' "$tmp/report/scaling.json")" >&2
  failed=1
fi
# The pictures' scripts draw again from inside the report, where gnuplot runs.
if gnuplot --version > /dev/null 2>&1; then
  for picture in grid random; do
    (cd "$tmp/report" && gnuplot "$picture.gp") 2> "$tmp/gnuplot.err" ||
      { echo "FAILED: $picture.gp does not draw from inside the report: $(cat "$tmp/gnuplot.err")" >&2; failed=1; }
    if [ "$(head -c 8 "$tmp/report/$picture.png" 2> /dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
      echo "FAILED: $picture.gp drew no PNG" >&2
      failed=1
    fi
  done
else
  echo "note: gnuplot does not run here: the check that the scripts draw again is left out"
fi

# Each sort's adversary is a shape of the study: its comparisons stand beside random
# input's in the table, and quick sort's are its closed form on the ascending input that the
# adversary finds, (n + 4)(n - 1) / 2.
expect 0 '' env MAX_SWEEPS=1 "$report" "$tmp/adversary" \
  --benchmark_filter='^quick/(random|adversary)/(1024|2048|4096)$' --benchmark_min_time=0.001
if ! grep -qF '| quick | 4,096 | 8,394,750 |' "$tmp/adversary/exponents.md" ||
  ! grep -q '^| quick | adversary | .* | n² (2.00) |' "$tmp/adversary/exponents.md"; then
  echo "FAILED: the adversary's series or its comparisons are not in the table:" >&2
  cat "$tmp/adversary/exponents.md" >&2
  failed=1
fi

# A file's input is timed alone, on every sort, one size each, with its comparisons: quick
# sort replays on ascending keys the count that the adversary drove it to. A report of it is
# refused, and so is a file that holds no input.
seq 0 1023 > "$tmp/ascending.txt"
expect 0 '' "$scaling" --input="$tmp/ascending.txt" --benchmark_min_time=0.001 \
  --benchmark_out="$tmp/replay.json" --benchmark_out_format=json
if ! jq -e '[.benchmarks[].run_name] == ["bubble/file/1024", "select/file/1024", "insert/file/1024",
              "shell/file/1024", "quick/file/1024", "std_sort/file/1024"]
            and (.benchmarks[] | select(.run_name == "quick/file/1024") | .comparisons == 525822)
            and .context.shapes == "file"' "$tmp/replay.json" > /dev/null; then
  echo "FAILED: the file's input was not timed on every sort with its comparisons: $(jq -c '[.benchmarks[] | {run_name, comparisons}]' "$tmp/replay.json")" >&2
  failed=1
fi
expect 2 "^sortbench-scaling: --input=$tmp/ascending.txt times one input, which makes no report" \
  "$scaling" --report="$tmp/report" --input="$tmp/ascending.txt"
echo '# nothing' > "$tmp/nothing.txt"
expect 1 '^sortbench-scaling: .*nothing\.txt: the file holds no input$' "$scaling" --input="$tmp/nothing.txt"
expect 1 "^sortbench-scaling: .*missing\.txt: no such file, or not readable$" "$scaling" --input="$tmp/missing.txt"

# The command that a report records is one line that a shell reads back word for word.
words=(ROUNDS=3 scripts/compiler-matrix.sh "out dir" '--benchmark_filter=^(Bubble|Quick)$' "it's")
line=$(bash -c '. "$0"; command_line "$@"' "$scripts/lib/outdir.sh" "${words[@]}")
replayed=()
eval "replayed=($line)"
if [ "${#replayed[@]}" -ne "${#words[@]}" ] || [ "${replayed[*]}" != "${words[*]}" ]; then
  echo "FAILED: the command '$line' does not replay as the words it was made of" >&2
  failed=1
fi

# Every series sweeps until the sweep limit, also one whose interval reaches its target
# from seven sweeps on (bubble sort on random input, whose time is steady): a series that
# stopped once its interval looked narrow would cover less than it states.
expect 0 '' env MAX_SWEEPS=9 "$report" "$tmp/report" \
  --benchmark_filter='^bubble/random/(1024|2048)$' --benchmark_min_time=0.01
if ! jq -e '[.benchmarks[] | select(.run_name | endswith("/2048")) | .sweep] == [range(1; 10)]' \
    "$tmp/report/scaling.json" > /dev/null; then
  echo "FAILED: a series stopped sweeping before the sweep limit:" >&2
  jq -c '[.benchmarks[] | {run_name, sweep}]' "$tmp/report/scaling.json" >&2
  failed=1
fi

# The budget counts the report's tail. A stand-in for gnuplot takes 1 s a picture, so the
# tail of one shape (the grid and its plot) takes 2 s, and a sweep of one short series a few
# tenths. After the first sweep and the tail timed on it, about 2.3 s of the budget of 4 s
# have gone: one more sweep would fit, but not with the tail after it, so the report stops
# for the budget after one sweep. A report that left the tail out of its plan would sweep
# on to about 3.7 s.
cat > "$tmp/slow-gnuplot" <<'SHIM'
#!/bin/sh
[ "$1" != --version ] || { echo "gnuplot stand-in"; exit 0; }
sleep 1
SHIM
chmod +x "$tmp/slow-gnuplot"
expect 0 '' env GNUPLOT="$tmp/slow-gnuplot" BUDGET=4 MAX_SWEEPS=200 "$report" "$tmp/report" \
  --benchmark_filter='^quick/random/(1024|2048)$' --benchmark_min_time=0.001
# It then says how much longer the series cut short need: a series with one sweep needs
# the fewest with which one is done, each at the cost of the sweep it ran. Once the first
# sweep has shown what a sweep costs, it says the budget that would give intervals.
if ! jq -e '.context | .sweeps == 1 and .stopped_by == "the budget" and .budget_seconds == 4
            and .more_seconds > 0' "$tmp/report/scaling.json" > /dev/null ||
  ! grep -qE '^sortbench-scaling: a budget of 4 s buys 1 sweep here, too few for an interval \(5 sweeps give one\): --budget=[0-9]+ would give them$' "$tmp/err" ||
  ! grep -q 'Stopped by the budget' "$tmp/report/exponents.md" ||
  ! grep -qE 'expected to need about [0-9]+ s more: a budget of about [0-9]+ s' \
    "$tmp/report/exponents.md"; then
  echo "FAILED: the report did not stop for the budget after one sweep: $(jq -c '.context | {sweeps, stopped_by}' "$tmp/report/scaling.json")" >&2
  cat "$tmp/err" >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "scaling tools: all checks passed"
exit "$failed"
