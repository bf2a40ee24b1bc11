#!/usr/bin/env bash
# Usage: tests/own_test.sh CASE SORTBENCH-OWN SOURCE-DIR
#
# sortbench-own end to end, one CASE a test:
#   faults     every planted faulty sort is refused with its one line, which names the
#              fault and the first input that shows it; the input is written to a file
#              that reproduces the failure; an earlier report and other files are left as
#              they were
#   examples   the examples pass their check; the template's worst case under the adversary
#              stays within n log n, and the sort over int32_t is told that the adversary
#              needs --template
#   adversary  a median-of-three quick sort passes its check and goes quadratic under the
#              adversary, which names it and writes the input it found; that input,
#              replayed, gives the same count
#   reports    a short comparison: its page, its JSON and its picture's data give the same
#              figures, and the page names the coverage that the JSON records; a budget
#              too small for the figures is named in one line, with one that pays for them
#   aa         one source under two names, each in its own layouts: no difference called
#   slower     a planted slowdown of about a tenth, against the example saved as a
#              baseline: slower; a baseline from another CPU is refused
#   place      the template example's report folder: its tables (the data set, the
#              shapes, the element types), its JSON, its picture beside the classics
#              with the page's exponents in its data, and its progress on the way
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/json_checks.sh
. "$here/lib/json_checks.sh"
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
case_name=$1
own=$2
src=$3
needs jq jq
fixtures=$src/tests/fixtures/own
cd "$tmp" || exit 1

# Called where the last attempt, after an undecided one, is undecided too. Where it also
# set aside most of its times, the host stayed in a slow phase for minutes: the tool says so
# (most_set_aside, and a line on its page), which is checked, and the test ends as skipped
# with that reason, since no run on that host can show a verdict. It returns where the run
# found the host's usual state, and the test's checks then judge it.
skip_if_the_host_stayed_slow() {
  [ "$(jq -r '.figures.most_set_aside' <<<"$1")" = true ] || return 0
  grep -q 'Most times were set aside' out.txt || fail "the page does not say that most times were set aside: $(cat out.txt)"
  [ "$failed" = 0 ] || exit 1
  echo "SKIPPED: the host stayed in a slow phase: two runs were undecided, the last with $(jq -r '.figures.set_aside * 100 | floor' <<<"$1") % of its times set aside as slow"
  exit 77
}

fail() {
  echo "FAILED: $*" >&2
  failed=1
}

case "$case_name" in
  faults)
    # An earlier report and an earlier file in the failures' folder, which must survive.
    mkdir -p report failures
    echo '{"earlier": true}' > report/own.json
    echo "earlier" > failures/notes.txt
    before=$(cat report/own.json failures/notes.txt | md5sum)
    # file | extra flag | the line's fault | the first input that shows it
    while IFS='|' read -r file flag fault input; do
      [ -n "$file" ] || continue
      # shellcheck disable=SC2086  # flag is empty or one word
      "$own" place "$fixtures/$file" $flag --failures=failures --report=report \
        > out.txt 2> err.txt
      status=$?
      lines=$(wc -l < err.txt)
      line=$(cat err.txt)
      [ "$status" = 1 ] || fail "$file: exit status $status, not 1"
      [ "$lines" = 1 ] || fail "$file: $lines lines on standard error, not 1: $line"
      [ ! -s out.txt ] || fail "$file: wrote to standard output"
      case "$line" in
        *"fails its check: it $fault"*" on $input; the input is in "*) ;;
        *) fail "$file: the line does not name '$fault' on '$input': $line" ;;
      esac
      written=${line##*the input is in }
      [ -s "$written" ] || fail "$file: no input file $written"
      # The file alone reproduces the failure.
      # shellcheck disable=SC2086
      "$own" check "$fixtures/$file" $flag --input="$written" > /dev/null 2> again.txt
      grep -qF "fails its check: it $fault" again.txt ||
        fail "$file: its input file does not reproduce the failure: $(cat again.txt)"
    done <<'TABLE'
wrong_on_descending.c||leaves the values out of ascending order|descending, n = 64, seed 1
write_past_end.c||writes a[1], one past the end,|random, n = 1, seed 1
read_before_start.c||reads a[-1], before the start,|random, n = 1, seed 1
crash_on_empty.c||crashes (SIGFPE)|random, n = 0, seed 1
loop_on_equal_keys.c||runs past its bound|all_equal, n = 2, seed 1
unstable_template.cpp|--template|declares itself stable (is_stable) but reorders equal keys|extremes, n = 5, seed 1
TABLE
    after=$(cat report/own.json failures/notes.txt | md5sum)
    [ "$before" = "$after" ] || fail "an earlier report or file was changed"
    [ "$(ls report)" = "own.json" ] || fail "the report folder gained files: $(ls report)"
    ;;
  examples)
    "$own" check "$src/examples/heap_sort.c" > out.txt 2>&1 ||
      fail "heap_sort fails: $(cat out.txt)"
    grep -q "^heap_sort passes its check: [0-9]* inputs" out.txt || fail "$(cat out.txt)"
    grep -qx "heap_sort: the adversary needs --template: .*" out.txt || fail "$(cat out.txt)"
    [ ! -e sortbench-own-failures ] || fail "a check that passed wrote $(ls sortbench-own-failures)"
    "$own" check "$src/examples/binary_insertion_sort.cpp" --template > out.txt 2>&1 ||
      fail "binary_insertion_sort fails: $(cat out.txt)"
    grep -q "and on the counting element" out.txt || fail "$(cat out.txt)"
    grep -qE "^binary_insertion_sort under the adversary: it drives it to [0-9,]+ comparisons at n = [0-9]+ \([0-9,]+ on random input\), 0\.[0-9]+ × n log2 n: its comparisons grow as n\^1\.[0-9]+ under it, against n\^1\.[0-9]+ on random input: within n log n; the input is in sortbench-own-failures/binary_insertion_sort-adversary-[0-9]+\.txt$" out.txt ||
      fail "no worst case within n log n: $(cat out.txt)"
    ;;
  adversary)
    "$own" check "$fixtures/median_of_three.cpp" --template > out.txt 2> err.txt ||
      fail "median_of_three is refused: $(cat err.txt)"
    [ "$(wc -l < out.txt)" = 2 ] || fail "not two lines: $(cat out.txt)"
    line=$(tail -n 1 out.txt)
    # n² / 4 at n = 16384: 67,108,864 and a little more.
    case "$line" in
      "median_of_three under the adversary: it drives it to 67,1"??,???" comparisons at n = 16384 ("*" on random input), 293 × n log2 n: its comparisons grow as n^2.00 under it, against n^1.1"?" on random input: it goes quadratic, a slow sort and not a faulty one; the input is in sortbench-own-failures/median_of_three-adversary-16384.txt") ;;
      *) fail "the line does not name the sort quadratic: $line" ;;
    esac
    written=${line##*the input is in }
    count=${line#*drives it to }
    count=${count%% comparisons*}
    [ "$(grep -vc '^#' "$written")" = 16384 ] || fail "$written does not hold 16384 values"
    "$own" check "$fixtures/median_of_three.cpp" --template --input="$written" > again.txt 2>&1 ||
      fail "the input found does not pass: $(cat again.txt)"
    grep -qxF "median_of_three makes $count comparisons on the input of $written, counted by the counting element" again.txt ||
      fail "the replay does not give $count comparisons: $(cat again.txt)"
    ;;
  reports)
    # A comparison too short for its figures: one line says so before the timing, with the
    # budget that pays for them, and the run goes on.
    "$own" compare "$src/examples/heap_sort.c" --aa --budget=1 --passes=5 --layouts=2 --processes=20 \
      --report=short > out.txt 2> err.txt || fail "the comparison failed: $(cat err.txt)"
    grep -qE '^sortbench-own: --budget=1 cannot pay for the figures here: they need about ([0-9]+) s of timing \(200 processes of 3 rounds\), which this run takes; --budget=\1 or more plans within it$' err.txt ||
      fail "no line names the budget that pays for the figures: $(cat err.txt)"
    json=$(cat short/compare.json 2> /dev/null)
    check "$json" '[.figures.ratio, .figures.times.before, .figures.times.after] | all(has("value") and has("interval") and .replicate == "pass" and .replicates == 5 and (.coverage | type) == "number")'
    check "$json" '.figures.pass_ratios | length == 5'
    # The page gives the ratio and its interval as the JSON records them, and names that
    # interval's coverage; the picture's data carries the same interval and margin.
    coverage=$(jq -r '.figures.ratio.coverage * 100 + 1e-9 | floor' <<<"$json")
    read -r value lo hi margin < <(jq -r '.figures | "\(.ratio.value) \(.ratio.interval[0]? // "none") \(.ratio.interval[1]? // "none") \(.margin.value)"' <<<"$json")
    if [ "$lo" = none ]; then
      grep -qF "After over before: $(printf '%.3f' "$value") (no interval" short/compare.md ||
        fail "the page does not give the ratio as the JSON does: $(grep 'After over' short/compare.md)"
    else
      grep -qF "After over before: $(printf '%.3f [%.3f, %.3f]' "$value" "$lo" "$hi") (the median over 5 passes, with its $coverage % interval)" short/compare.md ||
        fail "the page does not give the ratio and its coverage as the JSON does ($value [$lo, $hi], $coverage %): $(grep 'After over' short/compare.md)"
      expected=$(awk -v v="$value" -v l="$lo" -v h="$hi" -v m="$margin" 'BEGIN { printf "%.6f %.6f %.6f %.6f %.6f", v, l, h, 1 / (1 + m), 1 + m }')
      drawn=$(awk '/^# x ratio/ { block = 1; next } block && NF == 6 { print $2, $3, $4, $5, $6; exit }' short/compare.dat)
      [ "$drawn" = "$expected" ] || fail "the picture's data gives '$drawn', the JSON '$expected'"
    fi
    [ "$(awk 'NF == 2 && $1 ~ /^[0-9]+$/' short/compare.dat | wc -l)" = 5 ] || fail "the picture's data has no point for each pass: $(cat short/compare.dat)"
    ;;
  aa)
    # A slow phase of the host can set aside so many rounds that no interval is sure, which
    # the tool says honestly; a second run then decides.
    for attempt in 1 2; do
      rm -rf aa
      "$own" compare "$src/examples/heap_sort.c" --aa --budget=20 --report=aa > out.txt 2> err.txt ||
        fail "the A/A comparison failed: $(cat err.txt)"
      json=$(cat aa/compare.json 2> /dev/null)
      echo "attempt $attempt: $(jq -c '{verdict: .figures.verdict, ratio: .figures.ratio, set_aside: .figures.set_aside}' <<<"$json")"
      [ "$(jq -r '.figures.ratio.interval == null' <<<"$json")" = true ] || break
    done
    [ "$(jq -r '.figures.ratio.interval == null' <<<"$json")" = true ] && skip_if_the_host_stayed_slow "$json"
    # No difference is called (where the interval reaches past the margin on one side, the
    # verdict is undecided, as docs/own.md measures), and the ratio lies near 1.
    check "$json" '.figures.verdict == "no difference" or .figures.verdict == "undecided"'
    check "$json" '.figures.ratio.interval != null and .figures.ratio.value > 0.98 and .figures.ratio.value < 1.02'
    check "$json" '.figures.margin.source == "identical builds" and .figures.margin.value >= 0.01'
    check "$json" '.passes == 10 and .layouts == 4 and (.layout_seeds.before - .layout_seeds.after | length) == 40'
    check "$json" '(.figures.spread.layouts.before | type) == "number" and (.figures.spread.processes.after | type) == "number"'
    grep -qE '\*\*(no difference|undecided)\*\*' out.txt || fail "the table gives no verdict: $(cat out.txt)"
    ;;
  slower)
    # The example, saved as a baseline by an A/A run; then the slowdown against it.
    "$own" compare "$src/examples/heap_sort.c" --aa --passes=5 --layouts=2 --processes=1 \
      --save-baseline=heap --baselines=saved > /dev/null 2> err.txt ||
      fail "saving the baseline failed: $(cat err.txt)"
    [ -s saved/heap.json ] || fail "no baseline saved"
    # A slow phase of the host can leave a run undecided, which is the tool being honest
    # about its rounds; a second run then decides. Slower must be called by one of them,
    # and neither may call anything else.
    for attempt in 1 2; do
      rm -rf slower
      "$own" compare "$fixtures/heap_sort_slower.c" --baseline=heap --baselines=saved \
        --budget=20 --report=slower > out.txt 2> err.txt || fail "the comparison failed: $(cat err.txt)"
      json=$(cat slower/compare.json 2> /dev/null)
      verdict=$(jq -r '.figures.verdict' <<<"$json")
      echo "attempt $attempt: $verdict, $(jq -c '{ratio: .figures.ratio, set_aside: .figures.set_aside}' <<<"$json")"
      [ "$verdict" = undecided ] || break
    done
    [ "$verdict" = undecided ] && skip_if_the_host_stayed_slow "$json"
    check "$json" '.figures.verdict == "slower"'
    check "$json" '.figures.ratio.value > 1.03 and .figures.ratio.value < 1.3'
    # The same baseline saved on another CPU.
    jq '.machine.cpu_model = "Another CPU"' saved/heap.json > saved/elsewhere.json
    before=$(md5sum < saved/elsewhere.json)
    "$own" compare "$fixtures/heap_sort_slower.c" --baseline=elsewhere --baselines=saved \
      > out.txt 2> err.txt
    status=$?
    [ "$status" = 1 ] || fail "a baseline from another CPU: exit status $status"
    [ "$(wc -l < err.txt)" = 1 ] || fail "not one line: $(cat err.txt)"
    grep -q 'cpu_model "Another CPU".*--across' err.txt || fail "$(cat err.txt)"
    [ "$before" = "$(md5sum < saved/elsewhere.json)" ] || fail "the refused baseline was changed"
    ;;
  place)
    "$own" place "$src/examples/binary_insertion_sort.cpp" --template --budget=30 --report=placed \
      > out.txt 2> err.txt ||
      fail "placing the example failed: $(cat err.txt)"
    json=$(cat placed/own.json 2> /dev/null)
    classics='["yours", "Bubble", "Select", "Insert", "Shell", "Quick", "std::sort"]'
    check "$json" ".bench.figures | map(.sort) == $classics"
    # Every figure is an estimate of one shape, with its interval where the host's quiet
    # rounds allowed one; a slow phase may leave a sort with none, or with no time, and the
    # report says so rather than guess.
    check "$json" '[.bench.figures[] | .time_ms, .yours_over_it // empty] | all(has("value") and has("interval") and .replicate == "block" and .replicates <= 7 and (.coverage | type) == "number")'
    # Every sort keeps a share of its rounds, which the page gives beside its time.
    check "$json" '.bench.figures | all(.kept > 0 and .kept <= 1)'
    check "$json" ".scaling.shapes | length == 14 and all(.sorts | map(.sort) == $classics)"
    check "$json" '.scaling.shapes | all(.sorts[0].exponent.value > 0.8 and .sorts[0].exponent.value < 2.1)'
    check "$json" '.adversary.worst.n >= 256 and .adversary.growth == "within n log n" and .adversary.replays'
    check "$json" '.types.types | map(.type) == ["int32", "int64", "double", "string", "record64", "record256"]'
    check "$json" '.types.types | all(.rank >= 1 and .rank <= 7 and (.sorts | length) == 7)'
    check "$json" '.types.types | all(.sorts | all(.ns_per_element.interval != null))'
    check "$json" '.types.counts.yours.comparisons < .types.counts.Insert.comparisons'
    for file in own.md scaling.gp scaling.dat; do
      [ -s "placed/$file" ] || fail "no $file"
    done
    if gnuplot --version > /dev/null 2>&1; then
      [ -s placed/scaling.png ] || fail "no scaling.png"
    fi
    grep -q '^| binary_insertion_sort |' placed/own.md || fail "no row for the sort in own.md"
    grep -q 'binary_insertion_sort under the adversary: it drives it to ' placed/own.md ||
      fail "own.md does not say what the adversary found"
    # The picture's data gives every series' exponent as the JSON does, and the page's cell
    # of the sort on each shape is that exponent with its interval.
    jq -r '.scaling.shapes[] | .shape as $shape | .sorts[] | .exponent as $e |
      "\($shape) \(.sort) \($e.value // "NaN") \($e.interval[0]? // "NaN") \($e.interval[1]? // "NaN")"' \
      <<<"$json" > from-json.txt
    grep '^# [a-z_0-9]* [A-Za-z:]* exponent ' placed/scaling.dat | awk '{print $2, $3, $5, $6, $7}' > from-dat.txt
    paste -d ' ' from-json.txt from-dat.txt | awk '
      function apart(a, b) { return (a == "NaN" || b == "NaN") ? a != b : (a - b > 1e-5 * (a < 0 ? -a : a) + 1e-9 || b - a > 1e-5 * (a < 0 ? -a : a) + 1e-9) }
      NF != 10 || $1 != $6 || $2 != $7 || apart($3, $8) || apart($4, $9) || apart($5, $10) { bad = 1; print "FAILED: the picture'"'"'s data gives another figure: " $0 > "/dev/stderr" }
      END { exit bad }' || failed=1
    [ "$(wc -l < from-dat.txt)" = 98 ] || fail "scaling.dat holds $(wc -l < from-dat.txt) series, not 14 shapes of 7 sorts"
    # The cell is rounded from the JSON's own figures, which the picture's data gives to six
    # digits: rounding those again to two could round a half the other way.
    while read -r shape sort value lo hi; do
      if [ "$sort" != yours ] || [ "$lo" = NaN ]; then continue; fi
      cell=$(printf '%.2f [%.2f, %.2f]' "$value" "$lo" "$hi")
      grep -qF "| $shape | $cell" placed/own.md || fail "the page does not give $shape's exponent as the picture does: $cell"
    done < from-json.txt
    # The run, longer than 10 s, said how far it was and the time left.
    progress=$(grep -cE '^sortbench-own: process [0-9]+/[0-9]+, .*, about .* left$' err.txt)
    [ "$progress" -ge 2 ] || fail "$progress progress lines in a run of 30 s: $(cat err.txt)"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
exit "$failed"
