#!/usr/bin/env bash
# Usage: tests/matrix_figures_test.sh SORTBENCH-MATRIX MODULE [EMULATOR...]
# The compiler matrix's joined rounds, figures and verdicts (computed by its harness, run
# through the emulator where one is given), report folder and comparison, on synthetic
# rounds with known ratios (tests/data/make_rounds.jq builds them); and the report folder
# of a run of one round of the matrix's MODULE. The plot is drawn by tests/pictures_test.sh:
# here gnuplot is never found.
set -euo pipefail
harness=("${@:3}" "$1")
module=$2
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../scripts"
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
needs jq jq
# shellcheck source=tests/lib/json_checks.sh
. "$here/lib/json_checks.sh"
near() { echo "((($1) - ($2)) | fabs) < 1e-9"; }
export GNUPLOT="$tmp/no-gnuplot"

# table MATRIX: the matrix.md of the report folder of a matrix with its figures, written
# into $tmp/report in place of the last one.
table() {
  "${harness[@]}" --report="$tmp/report" <<<"$1" > "$tmp/report.out" 2> "$tmp/report.err" ||
    { echo "FAILED: no report of the matrix: $(cat "$tmp/report.err")" >&2; failed=1; }
  cat "$tmp/report/matrix.md"
}

# The figures of synthetic rounds (tests/data/make_rounds.jq), through the code that reads
# the harness's real ones: the harness joins them (--collect), then gives their figures.
figures() {
  jq -f "$here/data/make_rounds.jq" <<<"$1" | "${harness[@]}" --collect | "${harness[@]}" --figures
}
figure() { echo "(.figures[] | select(.sort == \"$1\" and .figure == \"$2\" and .compiler == ${3:-null}))"; }
# Six compilers with the same times: tuned 40 ms, plain 60 ms at -O2 and 70 at the
# Release flags; $1 gives one compiler's tuned time.
six() {
  local c ms=()
  for c in a b c d e f; do
    ms+=("\"$c\": {\"tuned\": $([ "$c" = f ] && echo "${1:-40}" || echo 40), \"plain_O2\": 60, \"plain_release\": 70}")
  done
  local IFS=,
  echo "{\"Insert\": {${ms[*]}}}"
}

# Six identical builds with independent noise of 5 %: the spread holds once there are
# enough rounds, and fails at no count of rounds on the way; its interval, the largest of
# fifteen pairs, holds the truth, 1. The same builds with one of them 15 % slower: its
# spread shows 15 %. With more rounds both come closer to the truth (1 and 1.15): from 10
# rounds to 80 the spread nears it and from 20 to 80 its interval narrows.
spreads=()
for rounds in 3 6 10 20 40 80; do
  m=$(figures "{\"rounds\": $rounds, \"noise\": 0.05, \"seed\": 7, \"ms\": $(six)}")
  check "$m" "$(figure Insert spread) | .verdict != \"fails\" and .of == 15"
  case "$rounds" in 3 | 6) check "$m" "$(figure Insert spread) | (.largest.interval == null) and .verdict == \"undecided\"" ;;
    10) ;;
    *) check "$m" "$(figure Insert spread) | .largest.interval != null" ;; esac
  [ "$rounds" = 40 ] && check "$m" "$(figure Insert spread) | .verdict == \"holds\" and .largest.value < 1.05" &&
    check "$m" '.host | length == 1 and .[0].rounds == 40 and .[0].processes == 40 and .[0].set_aside < 0.05'
  case "$rounds" in 10 | 20 | 80)
    spreads+=("$(jq -c "$(figure Insert spread) | {rounds: $rounds, truth: 1, median: .largest.value, interval: .largest.interval}" <<<"$m")")
    m=$(figures "{\"rounds\": $rounds, \"noise\": 0.05, \"seed\": 7, \"ms\": $(six 46)}")
    spreads+=("$(jq -c "$(figure Insert spread) | {rounds: $rounds, truth: 1.15, median: .largest.value, interval: .largest.interval}" <<<"$m")") ;;
  esac
done
# shellcheck disable=SC2016 # $by is jq's
check "$(printf '%s\n' "${spreads[@]}" | jq -s -c 'group_by(.truth)')" \
  'all(.[]; (map({(.rounds | tostring): .}) | add) as $by
            | (($by["80"].median - $by["80"].truth) | fabs) < 0.02
            and (($by["80"].median - $by["80"].truth) | fabs) < (($by["10"].median - $by["10"].truth) | fabs)
            and ($by["80"].interval[1] - $by["80"].interval[0]) < ($by["20"].interval[1] - $by["20"].interval[0]))'

# A phase that slows the tuned forms 1.8 times and leaves the plain ones alone, in blocks of
# 20 % of the rounds and of 60 %: every figure the same within 0.01, and the times set
# aside named: the slow rounds of the tuned forms, and nothing else (a third of the forms
# are tuned, so a third of the phase's share of all times).
phase() {
  figures "{\"rounds\": 60, \"noise\": 0.01, \"seed\": 3, \"ms\": $(six),
            \"phases\": [{\"share\": $1, \"factor\": 1.8, \"forms\": [\"tuned\"]}]}"
}
few=$(phase 0.2)
many=$(phase 0.6)
check "$few" '.host[0].set_aside > 0.06 and .host[0].set_aside < 0.075'
check "$many" '.host[0].set_aside > 0.19 and .host[0].set_aside < 0.21'
# Each form's share of rounds counted: the tuned forms lose the phase's rounds, the plain keep
# theirs, and the sort names the form that kept the least.
check "$many" '(.times | map(select(.form == "tuned")) | all(.kept > 0.35 and .kept < 0.45))
               and (.times | map(select(.form != "tuned")) | all(.kept > 0.95))
               and .host[0].least_kept.form == "tuned" and .host[0].least_kept.share == ([.times[].kept] | min)'
printf "%s\n" "$few" > "$tmp/few-phase.json"
printf "%s\n" "$many" > "$tmp/many-phase.json"
check "$(jq -n --slurpfile a "$tmp/few-phase.json" --slurpfile b "$tmp/many-phase.json" '[$a[0].figures, $b[0].figures] | transpose')" \
  'length == 13 and all(.[]; .[0].figure == .[1].figure and ((.[0].largest.value - .[1].largest.value) | fabs) < 0.01)'
check "$few" "$(figure Insert to_best_plain '"a"') | ((.largest.value - 40 / 60) | fabs) < 0.01"
# Each form's time over the rounds that count, and its slow time where the phase slowed it.
check "$many" '[.times[] | select(.compiler == "a")] | map(.quiet.value / {"tuned": 40, "plain_O2": 60, "plain_release": 70}[.form])
               | all(. > 0.99 and . < 1.01)'
check "$many" '(.times[] | select(.compiler == "a" and .form == "tuned") | .slow.value / .quiet.value) > 1.7'

# One build truly 15 % slower: its spread fails, and its ratio to the plain builds moves by
# 15 %, while the others' stay.
same=$(figures "{\"rounds\": 20, \"noise\": 0.01, \"seed\": 5, \"ms\": $(six)}")
slower=$(figures "{\"rounds\": 20, \"noise\": 0.01, \"seed\": 5, \"ms\": $(six 46)}")
check "$same" "$(figure Insert spread) | .verdict == \"holds\""
check "$slower" "$(figure Insert spread) | .verdict == \"fails\" and .slower == \"f\""
check "$slower" '.claims.failed == ["Insert spread"]'
check "$(jq -n --argjson a "$same" --argjson b "$slower" "[\$a, \$b] | map($(figure Insert to_best_plain '"f"') | .largest.value)")" \
  '((.[1] / .[0]) - 1.15 | fabs) < 0.01'
check "$(jq -n --argjson a "$same" --argjson b "$slower" "[\$a, \$b] | map($(figure Insert to_best_plain '"a"') | .largest.value)")" \
  '((.[1] / .[0]) - 1 | fabs) < 0.01'

# The plain build that the tuned forms gain least on, found by pairing, when it is the
# faster build but ran slow in more rounds: a's plain loops are 4 % faster than b's, and
# the host slowed them in 60 % of the rounds, b's in 10 %; taken over every round, a's
# plain time would be the slower.
m=$(figures '{"rounds": 40, "noise": 0.005, "seed": 11, "ms": {"Select": {
    "a": {"tuned": 98, "plain_O2": 100, "plain_release": 120},
    "b": {"tuned": 98, "plain_O2": 104, "plain_release": 120}}},
  "phases": [{"share": 0.6, "factor": 1.8, "forms": ["plain_O2", "plain_release"], "compilers": ["a"]},
             {"share": 0.1, "factor": 1.8, "forms": ["plain_O2", "plain_release"], "compilers": ["b"]}]}')
check "$m" "$(figure Select to_best_plain '"b"') | .against == {\"compiler\": \"a\", \"form\": \"plain_O2\"}
            and ((.largest.value - 0.98) | fabs) < 0.01 and .of == 4"

# The verdicts of a claim at, just inside and just beyond its limit (1.05 × every plain
# build), and on a ratio whose interval straddles it; the portable forms' spread limit is
# 1.15.
m=$(figures '{"variant": "portable", "rounds": 9, "ms": {"Quick": {
  "at": {"tuned": 105, "plain_O2": 100, "plain_release": 200},
  "inside": {"tuned": 104.9, "plain_O2": 100, "plain_release": 200},
  "beyond": {"tuned": 105.1, "plain_O2": 100, "plain_release": 200},
  "straddles": {"tuned": 105, "plain_O2": 100, "plain_release": 200}}},
  "factors": {"straddles/Quick/tuned": [0.98, 0.99, 1.02, 1.01, 1, 0.97, 1.03, 1.0, 0.99]}}')
check "$m" "[$(figure Quick to_best_plain '"at"'), $(figure Quick to_best_plain '"inside"'), $(figure Quick to_best_plain '"beyond"'), $(figure Quick to_best_plain '"straddles"')] | map(.verdict) == [\"holds\", \"holds\", \"fails\", \"undecided\"]"
check "$m" '.rules.limits == {"ratio": 1.05, "spread": 1.15} and .claims.failed == ["Quick to_best_plain beyond"]'
check "$m" '.claims.undecided == ["Quick to_best_plain straddles"]'
check "$m" "$(figure Quick spread) | .verdict == \"holds\" and .slower == \"beyond\""
# Four rounds are too few for any interval of a median to cover it with 90 %: nothing is
# decided, however far inside or beyond its limit, and no figure has an interval to show.
few=$(figures '{"rounds": 4, "ms": {"Quick": {"a": {"tuned": 50, "plain_O2": 100, "plain_release": 100},
                                              "b": {"tuned": 200, "plain_O2": 100, "plain_release": 100}}}}')
check "$few" '[.figures[] | .verdict | select(. != null)] == ["undecided", "undecided", "undecided"]
              and all(.figures[]; .largest.interval == null)'

# A ratio exactly at its limit, with the rounds fixed in advance (here 30 of each sort, as
# the plan fixes them from their costs alone, tests/matrix_steps_test.cpp), the verdict
# made once they have run: over 400 simulated runs (400 sorts of one compiler, each with
# 2 % noise), it holds in at most 5 % of them and fails in at most 5 %.
at_limit=$(jq -n -c '{rounds: 30, noise: 0.02, seed: 13,
  ms: ([range(1; 401) | {key: "s\(.)", value: {a: {tuned: 105, plain_O2: 100, plain_release: 200}}}] | from_entries)}')
verdicts=$(figures "$at_limit" | jq -c '[.figures[] | select(.figure == "to_best_plain") | .verdict] | group_by(.) | map({(.[0]): length}) | add')
echo "a ratio at its limit, 400 runs of 30 rounds: $verdicts"
check "$verdicts" '(.holds // 0) <= 20 and (.fails // 0) <= 20'

# The table shows each figure with its interval, verdict and what it divides by, or the
# rounds that counted where they are too few; and names the claims that failed or stayed
# undecided.
table=$(table "$slower")
for expected in '- Failed: Insert spread.' \
                '| Insert | 20 | 20 | 20 | 0 % |'; do
  grep -qF -- "$expected" <<<"$table" ||
    { echo "FAILED: no line '$expected' in the table:" >&2; echo "$table" >&2; failed=1; }
done
grep -qE '^\| f \| 4[56]\.[0-9] \[.*\| 0\.7[0-9] \[0\.7[0-9], 0\.7[0-9]\] \*\*holds\*\* \(. plain -O2, largest of 12\) \|' <<<"$table" ||
  { echo "FAILED: no row of f with its ratio to a plain -O2 build in:" >&2; echo "$table" >&2; failed=1; }
grep -qF '| a | 50.0 (no interval: 4 slices, too few for 90 %) |' <<<"$(table "$few")" ||
  { echo "FAILED: a time from four rounds is shown with an interval:" >&2; table "$few" >&2; failed=1; }

# What else loaded the machine, from every process's readings: unknown where none could
# read them; a share, and the busy line from a tenth on, where they could.
grep -qF "What else ran on the machine is unknown" <<<"$table" ||
  { echo "FAILED: the table of rounds without readings does not say that the load is unknown" >&2; failed=1; }
busy=$(jq '.loads = [{busy_seconds: 30, total_seconds: 100, own_seconds: 10},
                     {busy_seconds: 20, total_seconds: 100, own_seconds: 0}]' <<<"$slower" | "${harness[@]}" --figures)
check "$busy" "$(near .load.others_share 0.2) and .load.busy"
grep -qF "Other work took 20 % of the machine's processor time while the rounds ran. The machine was busy" \
  <<<"$(table "$busy")" ||
  { echo "FAILED: the table of a busy run does not say so" >&2; failed=1; }
check "$(jq '.loads = [{busy_seconds: 12, total_seconds: 100, own_seconds: 10}]' <<<"$slower" | "${harness[@]}" --figures)" \
  "$(near .load.others_share 0.02) and (.load.busy | not)"
# A sort whose times were mostly set aside is named.
check "$many" '.host[0].most_set_aside | not'
mostly=$(figures "{\"rounds\": 60, \"noise\": 0.01, \"seed\": 3, \"ms\": $(six),
                  \"phases\": [{\"share\": 0.7, \"factor\": 1.8, \"forms\": [\"tuned\", \"plain_O2\", \"plain_release\"]}]}")
check "$mostly" '.host[0].most_set_aside'
grep -qF "Most times of Insert were set aside" <<<"$(table "$mostly")" ||
  { echo "FAILED: the table does not name the sort whose times were mostly set aside" >&2; failed=1; }

# The comparison of two matrices: a compiler 15 % slower in B stands apart, the others'
# figures overlap, each over the same build in both; a spread whose largest pair differs
# in B is compared over A's pair; and a figure with too few rounds for an interval is not
# called a difference, however far apart.
printf "%s\n" "$same" > "$tmp/a.json"
printf "%s\n" "$slower" > "$tmp/b.json"
comparison=$("${harness[@]}" --compare "$tmp/a.json" "$tmp/b.json" 2> "$tmp/summary")
grep -qE '^\| Insert \| tuned / plain builds \| f \|.*\| 1\.1[45][0-9] \| intervals apart: a difference \|$' <<<"$comparison" ||
  { echo "FAILED: the slower compiler does not stand apart in:" >&2; echo "$comparison" >&2; failed=1; }
grep -qE '^\| Insert \| tuned / plain builds \| a \|.*\| intervals overlap: no difference shown \|$' <<<"$comparison" ||
  { echo "FAILED: an unchanged compiler does not overlap in:" >&2; echo "$comparison" >&2; failed=1; }
spread_a=$(jq -r "$(figure Insert spread) | \"\\(.slower) over \\(.against.compiler)\"" <<<"$same")
grep -qE "^\\| Insert \\| spread \\| – \\| $spread_a \\| 1\\.0[0-9] .*\\| B's largest divides by f over [a-e]; over $spread_a: intervals (apart|overlap)" <<<"$comparison" ||
  { echo "FAILED: the spread over another pair in B is not compared over A's pair in:" >&2; echo "$comparison" >&2; failed=1; }
grep -qE '^13 figures compared: [1-9][0-9]* with intervals apart .*; [1-9][0-9]* of them over another build than B.s largest ratio' "$tmp/summary" ||
  { echo "FAILED: the summary does not count the figures: $(cat "$tmp/summary")" >&2; failed=1; }
# Each matrix is named by its file, processor, forms, count of rounds and date.
grep -qE "^A: $tmp/a.json \([^,]+, tuned forms, 20 rounds, " <<<"$comparison" ||
  { echo "FAILED: the comparison does not name matrix A by its rounds:" >&2; head -n 1 <<<"$comparison" >&2; failed=1; }
# The script runs the harness's comparison, unchanged.
if [ ${#harness[@]} -eq 1 ] &&
  [ "$(SORTBENCH_MATRIX=${harness[0]} "$scripts/matrix/compare.sh" "$tmp/a.json" "$tmp/b.json" 2> /dev/null)" != "$comparison" ]; then
  echo "FAILED: scripts/matrix/compare.sh does not give the harness's comparison" >&2; failed=1
fi
# A file that is not a matrix with figures is refused in one line.
echo '{"rounds": []}' > "$tmp/none.json"
if "${harness[@]}" --compare "$tmp/a.json" "$tmp/none.json" > "$tmp/out" 2> "$tmp/err" ||
  [ -s "$tmp/out" ] || [ "$(wc -l < "$tmp/err")" -ne 1 ] ||
  ! grep -qF "$tmp/none.json: not a matrix with figures" "$tmp/err"; then
  echo "FAILED: a file without figures is not refused in one line: $(cat "$tmp/err")" >&2; failed=1
fi
printf "%s\n" "$few" > "$tmp/few.json"
figures '{"rounds": 4, "ms": {"Quick": {"a": {"tuned": 80, "plain_O2": 100, "plain_release": 100},
                                        "b": {"tuned": 200, "plain_O2": 100, "plain_release": 100}}}}' > "$tmp/few-b.json"
comparison=$("${harness[@]}" --compare "$tmp/few.json" "$tmp/few-b.json" 2> "$tmp/summary")
if grep -q 'a difference' <<<"$comparison" || ! grep -qE '^0 figures compared' "$tmp/summary"; then
  echo "FAILED: figures with too few rounds for an interval were compared:" >&2
  echo "$comparison" >&2; cat "$tmp/summary" >&2; failed=1
fi

# An A/A run: six copies of one build, identical in truth, with 3 % noise: the pairwise
# intervals of every form (45 of them) exclude 1.00 in about the share their coverage
# allows, and the table says how many.
aa=$(jq -f "$here/data/make_rounds.jq" <<<"{\"rounds\": 40, \"noise\": 0.03, \"seed\": 17, \"ms\": $(six)}" |
     "${harness[@]}" --identical --collect | "${harness[@]}" --figures)
check "$aa" '.aa.count == 45 and .aa.with_interval == 45 and .aa.exclude_one <= 7'
grep -qE '^Identical builds \(an A/A run\): 45 pairwise intervals' <<<"$(table "$aa")" ||
  { echo "FAILED: the A/A table does not count its intervals" >&2; failed=1; }

# The report folder: the matrix as given, its table (on standard output too), the plot's
# data, a row per sort of every compiler's largest ratio to the plain builds with its
# interval, and its script, which names them relative to the folder and no path of the
# machine; without gnuplot no picture, and one line that says so.
table "$slower" > /dev/null
folder=$tmp/report
[ "$(cd "$folder" && echo *)" = "matrix.dat matrix.gp matrix.json matrix.md rounds.json" ] ||
  { echo "FAILED: the report folder holds $(cd "$folder" && echo *)" >&2; failed=1; }
cmp -s <(jq -S . <<<"$slower") <(jq -S . "$folder/matrix.json") ||
  { echo "FAILED: matrix.json is not the matrix given" >&2; failed=1; }
cmp -s "$tmp/report.out" "$folder/matrix.md" ||
  { echo "FAILED: the table on standard output is not matrix.md" >&2; failed=1; }
if [ "$(sed -n 1p "$tmp/report.err")" != "Wrote $folder/matrix.json, $folder/rounds.json, $folder/matrix.md, $folder/matrix.gp and $folder/matrix.dat" ] ||
  [ "$(wc -l < "$tmp/report.err")" -ne 2 ] ||
  ! sed -n 2p "$tmp/report.err" | grep -qE "^sortbench-matrix: gnuplot \($tmp/no-gnuplot\) was not found or does not run: .* but not matrix\.png \("; then
  echo "FAILED: the report without gnuplot does not say what it wrote and what not:" >&2
  cat "$tmp/report.err" >&2; failed=1
fi
# shellcheck disable=SC2016 # $m is jq's
check "$(jq -R -s --argjson m "$slower" '[split("\n")[] | select(. != "") | split("\t")] as $rows
  | [$m.figures[] | select(.figure == "to_best_plain" and .compiler == "f")][0] as $f
  | {rows: $rows, f: $f}' "$folder/matrix.dat")" \
  '(.rows | length) == 1 and (.rows[0] | length) == 19 and .rows[0][0] == "Insert"
   and ((.rows[0][16:19] | map(tonumber)) as [$median, $lo, $hi]
        | (($median - .f.largest.value) | fabs) < 1e-9 and (($lo - .f.largest.interval[0]) | fabs) < 1e-9
          and (($hi - .f.largest.interval[1]) | fabs) < 1e-9)'
if ! grep -qF 'set output "matrix.png"' "$folder/matrix.gp" || ! grep -qF '"matrix.dat" using' "$folder/matrix.gp" ||
  grep -qF "$tmp" "$folder/matrix.gp"; then
  echo "FAILED: the plot's script does not name its files relative to the folder:" >&2
  cat "$folder/matrix.gp" >&2; failed=1
fi
# The plot's data carries the intervals that the page gives, and none where the page gives
# none, and the plot draws whiskers for the one and marks the other: a matrix whose figure
# of compiler f has lost its interval, and one of four rounds, where no figure has one.
mixed=$(jq '(.figures[] | select(.figure == "to_best_plain" and .compiler == "f") | .largest)
            |= (.interval = null | .no_interval = "a member has 3 slices, too few for 90 %")' <<<"$slower")
for m in "$mixed" "$few"; do
  table "$m" > /dev/null
  mapfile -t compilers < <(jq -r '.compilers[]' <<<"$m")
  while IFS=$'\t' read -ra row; do
    for i in "${!compilers[@]}"; do
      value=${row[3 * i + 1]} lo=${row[3 * i + 2]} hi=${row[3 * i + 3]}
      if [ "$lo" = NaN ] && [ "$hi" = NaN ]; then
        expected="$(printf '%.2f' "$value") (no interval: "
      else
        expected=$(printf '%.2f [%.2f, %.2f]' "$value" "$lo" "$hi")
      fi
      cell=$(awk -F' [|] ' -v sort="## ${row[0]}" -v compiler="| ${compilers[i]} |" \
        '$0 == sort { on = 1 } on && index($0, compiler) == 1 { print $5; exit }' "$folder/matrix.md")
      [[ "$cell" == "$expected"* ]] ||
        { echo "FAILED: the data of ${row[0]} ${compilers[i]} is '$value $lo $hi', its page's '$cell'" >&2; failed=1; }
    done
  done < "$folder/matrix.dat"
done
if grep -qF 'with yerrorbars' "$folder/matrix.gp" || [ "$(grep -c 'with points' "$folder/matrix.gp")" -ne 1 ]; then
  echo "FAILED: the plot of figures without intervals draws whiskers, or no marks:" >&2; cat "$folder/matrix.gp" >&2; failed=1
fi
table "$mixed" > /dev/null
[ "$(grep -c -e 'with yerrorbars' -e 'with points' "$folder/matrix.gp")" -eq 2 ] ||
  { echo "FAILED: the plot of figures with and without intervals does not draw both:" >&2; cat "$folder/matrix.gp" >&2; failed=1; }

# A report that cannot be written leaves its folder as it was, with nothing beside it, and
# says why in one line, after a run's lines of its steps: input that is no matrix with
# figures, a gnuplot that runs but cannot draw, a run whose process fails, and a folder that
# holds another's file (refused before any process runs, or it would fail as the process).
cp -R "$folder" "$tmp/kept"
mkdir "$tmp/other" && echo mine > "$tmp/other/notes.txt"
printf '%s\n' "$slower" > "$tmp/slower.json"
echo 'not json' > "$tmp/text"
# shellcheck disable=SC2016 # the script's $1 is its own
printf '#!/bin/sh\n[ "$1" = --version ] && exit 0\necho "planted failure" >&2\nexit 1\n' > "$tmp/bad-gnuplot"
chmod +x "$tmp/bad-gnuplot"
run_flags=(--run --fixed-rounds=12 --sorts=Quick "a=$tmp/no-module.so")
# refused FOLDER INPUT GNUPLOT EXPECTED HARNESS-ARGUMENTS...
refused() {
  local folder=$1 input=$2 gnuplot=$3 expected=$4 before after
  shift 4
  before=$(cd "$folder" && sha1sum -- *)
  if GNUPLOT=$gnuplot "${harness[@]}" "$@" < "$input" > "$tmp/out" 2> "$tmp/err" || [ -s "$tmp/out" ] ||
    grep -v '^== ' "$tmp/err" | grep -vqF -- "$expected" || ! tail -n 1 "$tmp/err" | grep -qF -- "$expected"; then
    echo "FAILED: $* was not refused in one line naming '$expected': $(cat "$tmp/err")" >&2; failed=1
  fi
  after=$(cd "$folder" && sha1sum -- *)
  leftovers=$(find "$tmp" -maxdepth 1 -name ".${folder##*/}-*")
  if [ "$before" != "$after" ] || [ -n "$leftovers" ]; then
    echo "FAILED: $* changed $folder, or left $leftovers" >&2; failed=1
  fi
}
refused "$tmp/kept" "$tmp/text" "$GNUPLOT" "cannot write the report: standard input is not JSON: a syntax error at byte 2; $tmp/kept is unchanged" --report="$tmp/kept"
refused "$tmp/kept" "$tmp/none.json" "$GNUPLOT" "not a matrix with figures: it has no 'variant'" --report="$tmp/kept"
refused "$tmp/kept" "$tmp/slower.json" "$tmp/bad-gnuplot" "gnuplot could not draw matrix.gp" --report="$tmp/kept"
refused "$tmp/kept" /dev/null "$GNUPLOT" "process 1 failed" --report="$tmp/kept" "${run_flags[@]}"
refused "$tmp/other" /dev/null "$GNUPLOT" "$tmp/other holds 'notes.txt', which is not a file of this report" \
  --report="$tmp/other" "${run_flags[@]}"
refused "$tmp/other" "$tmp/slower.json" "$GNUPLOT" "$tmp/other holds 'notes.txt'" --report="$tmp/other"
# --report goes with --run or alone, and names a folder.
for flags in "--report=" "--report=$tmp/kept --figures" "--report=$tmp/kept a=$tmp/no-module.so"; do
  # shellcheck disable=SC2086 # the flags are words
  if "${harness[@]}" $flags < "$tmp/slower.json" > /dev/null 2> "$tmp/err"; [ $? -ne 2 ]; then
    echo "FAILED: '$flags' is not refused as a usage error: $(cat "$tmp/err")" >&2; failed=1
  fi
done

# The runs below start the harness again as processes of its own, which an emulator
# cannot do (the program it restarts is the target's); through one, they are left out,
# and said so.
if [ $# -gt 2 ]; then
  echo "note: the matrix's runs of its module are left out: the harness runs through an emulator here, and cannot start itself again"
else
  # A run of one round of the matrix's module writes the same folder: its table made with
  # the command given, and ended by the fixed count of rounds.
  if ! "${harness[@]}" --run --fixed-rounds=1 --sorts=Quick --report="$tmp/run" \
    --command='ROUNDS=1 scripts/compiler-matrix.sh out' "a=$module" > "$tmp/run.out" 2> "$tmp/run.err"; then
    echo "FAILED: the run did not write its report: $(tail -n 1 "$tmp/run.err")" >&2; failed=1
  fi
  # shellcheck disable=SC2016 # the backquotes are the table's
  for expected in 'Made with `ROUNDS=1 scripts/compiler-matrix.sh out`.' '(ended by: ROUNDS=1).' '| Quick | 1 | 1 | ' \
    'as each build recorded them where it was loaded (`platform/hot_branches.h`): a '; do
    grep -qF -- "$expected" "$tmp/run/matrix.md" ||
      { echo "FAILED: the run's table has no '$expected'" >&2; failed=1; }
  done
  check "$(cat "$tmp/run/matrix.json")" '.stopping.reason == "ROUNDS=1" and .compilers == ["a"] and (.figures | length) > 0
    and .hot_branches.a.clear == .hot_branches.a.recorded'
  cmp -s "$tmp/run.out" "$tmp/run/matrix.md" ||
    { echo "FAILED: the run's standard output is not its table" >&2; failed=1; }

  # Fixed rounds too few to decide every claim are said before anything runs.
  grep -qx "sortbench-matrix: 1 round of each sort cannot decide every claim: that takes at least 12 rounds of each sort (ROUNDS=12)" \
    <(head -n 1 "$tmp/run.err") ||
    { echo "FAILED: one round of each sort is not said to fall short first:" >&2; cat "$tmp/run.err" >&2; failed=1; }

  # A budget that cannot decide the claims is said before anything runs, where the plan
  # alone shows it, and once more, with the seconds it takes here, as soon as the first
  # round of each sort tells what rounds cost; the run goes on within it: a budget of 1 s
  # for Quick sort, whose twelve rounds cost more than that with their processes.
  if ! "${harness[@]}" --run --budget=1 --sorts=Quick "a=$module" > "$tmp/short.json" 2> "$tmp/short.err" ||
     ! head -n 1 "$tmp/short.err" | grep -q '^sortbench-matrix: a budget of 1 s cannot decide every claim: 12 rounds of each sort take at least 2 s ' ||
     [ "$(grep -c 'deciding every claim takes at least 12 rounds of each sort, about [0-9]* s of rounds here, beyond the budget of 1 s' "$tmp/short.err")" -ne 1 ]; then
    echo "FAILED: a run whose budget cannot decide its claims does not say so once:" >&2
    cat "$tmp/short.err" >&2
    failed=1
  fi
  check "$(cat "$tmp/short.json")" '.stopping.deciding_seconds >= 1'

  # The module named by its link recipe, twice: every process links each name's build afresh,
  # each in a layout of its own, says so on the page, and keeps the seeds, distinct from
  # process to process and from name to name; the figures and spreads are over those layouts.
  recipe=${module%.so}.link
  if ! "${harness[@]}" --run --fixed-rounds=12 --sorts=Quick --report="$tmp/layouts" \
    "a=$recipe" "b=$recipe" > "$tmp/layouts.out" 2> "$tmp/layouts.err"; then
    echo "FAILED: the run of the module's recipe did not write its report: $(tail -n 1 "$tmp/layouts.err")" >&2; failed=1
  fi
  check "$(cat "$tmp/layouts/matrix.json")" '.layouts.relinked == ["a", "b"] and .processes == 12
    and ([.seeds[] | .layouts.a, .layouts.b] | unique | length) == 24
    and all(.seeds[]; .link_seconds > 0)
    and all(.times[]; .spread.round_to_round > 0 and .spread.across_slices > 0)'
  # The module's own form is named by its variant: tuned, or portable in a portable build.
  variant=$(jq -r .variant "$tmp/layouts/matrix.json")
  for expected in "Every process linked every compiler's module afresh, each in a code layout of its own" \
    "| spread across layouts / across slices | $variant | plain -O2 | plain, Release flags |"; do
    grep -qF -- "$expected" "$tmp/layouts/matrix.md" ||
      { echo "FAILED: the run of layouts has no '$expected' on its page" >&2; failed=1; }
  done
  # A recipe whose link fails stops the run before any process, naming the build and the
  # layout, and leaves no layout beside the recipe.
  mkdir -p "$tmp/recipes"
  { sed -n 1,2p "$recipe"; echo -shared; echo "$tmp/no-object.o"; } > "$tmp/recipes/bad.link"
  refused "$tmp/kept" /dev/null "$GNUPLOT" "cannot link a's module in the layout of seed " \
    --report="$tmp/kept" --run --fixed-rounds=12 --sorts=Quick "a=$tmp/recipes/bad.link"
  [ "$(ls -A "$tmp/recipes")" = bad.link ] ||
    { echo "FAILED: a failed link left $(ls -A "$tmp/recipes") beside its recipe" >&2; failed=1; }
fi

# Layouts that slow one compiler's tuned form 1.1 times in a third of its processes, each a
# layout of its own: that form's time strays from round to round by far more than the
# others', and every one of its layouts counts, the slow among them.
moded=$(figures "{\"rounds\": 30, \"noise\": 0.005, \"seed\": 19, \"ms\": $(six),
                  \"factors\": {\"f/Insert/tuned\": [$(printf '1, 1, 1.1, %.0s' {1..10} | sed 's/, $//')]}}")
check "$moded" '[.times[] | select(.form == "tuned")]
                | (map(select(.compiler == "f")) | .[0] | .spread.round_to_round > 0.03 and .quiet.rounds == 30)
                and all(map(select(.compiler != "f"))[]; .spread.round_to_round < 0.02)'

[ "$failed" -eq 0 ] || exit 1
echo "matrix figures: all checks passed"
