#!/usr/bin/env bash
# Usage: tests/scaling_tools_test.sh SORTBENCH-SCALING
# The scaling report's tools fail loudly: every refusal is one line on standard error and
# a non-zero exit, and a failed report leaves the previous one as it was.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../scripts"
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
needs jq jq
scaling=$1
# The scripts fit with the program under test.
export SORTBENCH_SCALING=$scaling
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# expect STATUS ERROR-REGEX COMMAND...: the command exits with STATUS and its standard
# error is one line matching ERROR-REGEX (for status 0, nothing is checked).
# expect_last: the same, but only the last line counts: a script may pass on the lines of
# the tool that failed under it before its own.
check() {
  local lines=$1 status=$2 error=$3
  shift 3
  "$@" > "$tmp/out" 2> "$tmp/err"
  local actual=$?
  if [ "$actual" -ne "$status" ]; then
    echo "FAILED: '$*' exited $actual, expected $status; stderr: $(cat "$tmp/err")" >&2
    failed=1
  elif [ "$status" -ne 0 ] &&
    { { [ "$lines" = one ] && [ "$(wc -l < "$tmp/err")" -ne 1 ]; } ||
      ! tail -n 1 "$tmp/err" | grep -qE -- "$error"; }; then
    echo "FAILED: '$*' wrote to stderr, expected $lines line matching '$error':" >&2
    cat "$tmp/err" >&2
    failed=1
  fi
}
expect() { check one "$@"; }
expect_last() { check last "$@"; }

table="$scripts/scaling/table.sh"
jq -f "$here/data/make_sweeps.jq" > "$tmp/good.json" <<'SWEEPS'
[{"name": "quick/random", "order": "n log n", "scale": 5, "powers": [1.1, 1.1, 1.1, 1.1, 1.1]}]
SWEEPS
expect 2 '^usage: ' "$table"
: > "$tmp/empty.json"
expect 1 'empty\.json: the file is empty$' "$table" "$tmp/empty.json"
echo 'not json' > "$tmp/text.json"
expect 1 'text\.json: not a JSON object$' "$table" "$tmp/text.json"
echo '{}' > "$tmp/none.json"
expect 1 'none\.json: holds no benchmarks$' "$table" "$tmp/none.json"
expect 1 'missing\.json: no such file$' "$table" "$tmp/missing.json"
jq '.benchmarks[0].error_occurred = true | .benchmarks[0].error_message = "planted"' \
  "$tmp/good.json" > "$tmp/failed.json"
expect 1 "failed\\.json: these benchmarks failed: $(jq -r '.benchmarks[0].name' "$tmp/good.json")\$" \
  "$table" "$tmp/failed.json"
expect 0 '' "$table" "$tmp/good.json"
expect 2 '^usage: ' "$scripts/scaling/plots.sh" "$tmp/none.json"

# The fit refuses what it cannot fit in one line, and writes nothing: a result that is no
# JSON or holds no benchmarks, a run it cannot read, a flag beside --fit, and an output
# that cannot be written.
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
  expect 1 "$@"
  [ ! -s "$tmp/out" ] || { echo "FAILED: '${*:2}' wrote to stdout" >&2; failed=1; }
}
refuses '^sortbench-scaling: the result on standard input is not JSON: .*end of input' \
  fit_of "$tmp/empty.json"
refuses '^sortbench-scaling: the result on standard input is not JSON: .*syntax error' \
  fit_of "$tmp/text.json"
refuses '^sortbench-scaling: the result holds no list of benchmarks$' fit_of "$tmp/none.json"
refuses "^sortbench-scaling: benchmark $first: its time_unit is not ns, us, ms or s\$" \
  fit_of "$tmp/unit.json"
refuses '^sortbench-scaling: benchmark quick/random: its run_name is not <algorithm>/<shape>/<n>' \
  fit_of "$tmp/unsized.json"
refuses "^sortbench-scaling: benchmark $first: its real_time is not a positive number\$" \
  fit_of "$tmp/timeless.json"
refuses '^sortbench-scaling: --fit takes no other argument' fit_beside_a_flag
refuses '^sortbench-scaling: cannot write to standard output: ' fit_to_a_full_disk
# The scripts fit through the program: without one, they say so before they fail.
expect_last 1 'good\.json: the fit failed$' env SORTBENCH_SCALING="$tmp/no-program" "$table" "$tmp/good.json"
grep -qF "$tmp/no-program is not an executable: set SORTBENCH_SCALING" "$tmp/err" ||
  { echo "FAILED: table.sh without a program did not name it: $(cat "$tmp/err")" >&2; failed=1; }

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

# Every report here is made without pictures: gnuplot is hidden behind a name that runs
# nothing, so that the tables' checks run alike wherever the test does; the pictures have a
# test of their own (tests/pictures_test.sh).
export GNUPLOT="$tmp/no-gnuplot"

# A run that fails leaves the existing report as it was.
mkdir "$tmp/report"
echo previous > "$tmp/report/scaling.json"
echo previous > "$tmp/report/exponents.md"
expect_last 1 'sortbench-scaling failed.*report is unchanged$' \
  "$report" "$tmp/report" --benchmark_filter='^no-such-benchmark$'
leftovers=("$tmp"/.scaling-report*)
if [ "$(cat "$tmp/report/scaling.json" "$tmp/report/exponents.md")" != "$(printf 'previous\nprevious')" ] ||
   [ -e "${leftovers[0]}" ]; then
  echo "FAILED: the failed run changed the previous report or left a temporary folder" >&2
  failed=1
fi
# A folder that holds anything but a report's own files is refused before anything runs,
# and keeps its files: replacing it would delete them.
mkdir "$tmp/other" && echo mine > "$tmp/other/notes.txt"
expect 1 "holds 'notes.txt', which is not a file of this report" "$report" "$tmp/other"
cp "$tmp/report/scaling.json" "$tmp/other/scaling.json"
expect 1 "holds 'notes.txt', which is not a file of this report" "$report" "$tmp/other"
[ "$(cat "$tmp/other/notes.txt")" = mine ] || { echo "FAILED: notes.txt was touched" >&2; failed=1; }
expect 1 "holds 'notes.txt', which is not a file of this report" \
  "$scripts/compiler-matrix.sh" "$tmp/other"
expect 1 'BUDGET must be a positive whole number' env BUDGET=soon "$report" "$tmp/report"
# A run that succeeds replaces the report as a whole. Two sweeps are too few for any
# series to be done, so the report names the series that the sweep limit cut short.
# Without gnuplot it writes everything but the pictures, and says so in one line.
expect 0 '' env MAX_SWEEPS=2 "$report" "$tmp/report" \
  --benchmark_filter='^(quick|shell)/random/(1024|2048)$' --benchmark_min_time=0.001
for file in scaling.json exponents.md; do
  [ -s "$tmp/report/$file" ] || { echo "FAILED: the new report has no $file" >&2; failed=1; }
done
notices=$(grep -c 'gnuplot' "$tmp/err")
if [ -e "$tmp/report/grid.png" ] || [ -e "$tmp/report/random.png" ] || [ "$notices" -ne 1 ] ||
  ! grep -qE '^scaling-report: gnuplot .* was not found or does not run: the report holds its tables and its JSON, but not grid.png and the plots of each shape' "$tmp/err" ||
  ! grep -qF '(The pictures of this report were not drawn: gnuplot was not found when it was made.)' "$tmp/report/exponents.md" ||
  grep -q '\.png' "$tmp/report/exponents.md"; then
  echo "FAILED: without gnuplot, the report is not whole but for its pictures with one notice ($notices lines name gnuplot):" >&2
  cat "$tmp/err" >&2
  failed=1
fi
grep -q '^| quick | random | .* | 2 | ' "$tmp/report/exponents.md" ||
  { echo "FAILED: the new table has no quick/random row of two sweeps" >&2; failed=1; }
grep -qF 'Stopped by the sweep limit before their interval was within ±0.03: shell/random, quick/random.' \
  "$tmp/report/exponents.md" || { echo "FAILED: the report does not name the series cut short" >&2; failed=1; }
if ! jq -e '.context.executable == "sortbench-scaling"' "$tmp/report/scaling.json" > /dev/null; then
  echo "FAILED: the report names the program by the path it ran from" >&2
  failed=1
fi
if ! jq -e '[.benchmarks[].sweep] | unique == [1, 2]' "$tmp/report/scaling.json" > /dev/null ||
   ! jq -e '[.benchmarks[] | select(.sweep == 2) | .comparisons] | all(. == null)' \
     "$tmp/report/scaling.json" > /dev/null; then
  echo "FAILED: the runs are not marked with their sweeps, or later sweeps count comparisons" >&2
  failed=1
fi

# The command that a report records is one line that a shell reads back word for word.
words=(ROUNDS=3 scripts/compiler-matrix.sh "out dir" '--benchmark_filter=^(Bubble|Quick)$' "it's")
line=$(bash -c '. "$0"; command_line "$@"' "$scripts/lib/outdir.sh" "${words[@]}")
replayed=()
eval "replayed=($line)"
if [ "${#replayed[@]}" -ne "${#words[@]}" ] || [ "${replayed[*]}" != "${words[*]}" ]; then
  echo "FAILED: the command '$line' does not replay as the words it was made of" >&2
  failed=1
fi

# A final move that fails names its cause, and loses nothing: the previous report stays,
# and so does a folder with no report before. The mv on PATH fails when it moves the new
# report into place (from the temporary folder), and does its work otherwise.
mkdir "$tmp/shim"
cat > "$tmp/shim/mv" <<'SHIM'
#!/bin/sh
for argument in "$@"; do
  case "$argument" in
    */.scaling-report.*) echo "mv: cannot move '$argument': planted failure" >&2; exit 1 ;;
  esac
done
exec /bin/mv "$@"
SHIM
chmod +x "$tmp/shim/mv"
before=$(cat "$tmp/report/exponents.md")
quick='^quick/random/(1024|2048)$'
expect_last 1 "cannot move the report into $tmp/report \(cannot move .*planted failure\); $tmp/report is unchanged\$" \
  env PATH="$tmp/shim:$PATH" MAX_SWEEPS=1 "$report" "$tmp/report" --benchmark_filter="$quick" \
  --benchmark_min_time=0.001
leftovers=("$tmp"/.scaling-report*)
if [ "$(cat "$tmp/report/exponents.md")" != "$before" ] || [ -e "${leftovers[0]}" ]; then
  echo "FAILED: the failed move lost the previous report, or left a temporary folder" >&2
  failed=1
fi
expect_last 1 "cannot move the report into $tmp/new \(.*planted failure\); $tmp/new is unchanged\$" \
  env PATH="$tmp/shim:$PATH" MAX_SWEEPS=1 "$report" "$tmp/new" --benchmark_filter="$quick" \
  --benchmark_min_time=0.001
[ ! -e "$tmp/new" ] || { echo "FAILED: the failed move left $tmp/new behind" >&2; failed=1; }

# The budget counts the report's tail. A stand-in for sortbench-scaling (which leaves its
# fit to the real one) sweeps in 0.3 s a series whose slopes alternate between 1.0 and 1.2,
# so it is never done; the plots take
# 3 s (a stand-in for gnuplot that waits 1.5 s, for the grid and for the one shape). The
# report must stop sweeping for the budget of 12 s, and say so. On a quiet machine it ends
# after about 12 s; a full `ctest -j2` on a busy one once stretched it to 28.7 s. The bound
# of 40 s leaves room for that, and still fails a report that does not keep its budget:
# its 200 sweeps would take a minute of waiting alone.
cat > "$tmp/shim/sortbench-scaling" <<'SHIM'
#!/bin/sh
[ "$1" != --fit ] || exec "$FIT_WITH" --fit
sizes="4096 8192 16384"
case "$*" in *--benchmark_list_tests*) for n in $sizes; do echo "quick/random/$n"; done; exit 0 ;; esac
for argument in "$@"; do
  case "$argument" in
    --benchmark_out=*) out=${argument#--benchmark_out=} ;;
    --benchmark_context=sweep=*) sweep=${argument#--benchmark_context=sweep=} ;;
  esac
done
sleep 0.3
jq -n --argjson sweep "$sweep" --arg sizes "$sizes" '
  {context: {sweep: "\($sweep)", algorithms: "quick", shapes: "random", cpu_model: "stand-in"},
   benchmarks: [$sizes | split(" ")[] | tonumber as $n
     | {name: "quick/random/\($n)", run_name: "quick/random/\($n)", run_type: "iteration",
        label: "n log n", time_unit: "ns", real_time: pow($n; 1 + 0.2 * ($sweep % 2))}]}' > "$out"
SHIM
cat > "$tmp/shim/gnuplot" <<'SHIM'
#!/bin/sh
[ "$1" != --version ] || { echo "gnuplot stand-in"; exit 0; }
sleep 1.5
cat > /dev/null
SHIM
chmod +x "$tmp/shim/sortbench-scaling" "$tmp/shim/gnuplot"
rm "$tmp/shim/mv"
start=$(date +%s%N)
expect 0 '' env GNUPLOT="$tmp/shim/gnuplot" SORTBENCH_SCALING="$tmp/shim/sortbench-scaling" \
  FIT_WITH="$scaling" BUDGET=12 MAX_SWEEPS=200 "$report" "$tmp/report"
took=$((($(date +%s%N) - start) / 1000000))
if [ "$took" -gt 40000 ] || ! grep -q 'Stopped by the budget' "$tmp/report/exponents.md"; then
  echo "FAILED: the report took $took ms with a budget of 12 s, or was not stopped by it" >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "scaling tools: all checks passed"
exit "$failed"
