#!/usr/bin/env bash
# Usage: scripts/scaling-report.sh [OUTDIR] [sortbench-scaling flags...]
#
# Builds sortbench-scaling (Release), runs the scaling study in sweeps and writes OUTDIR
# (default: report/):
#   scaling.json    every sweep's Google Benchmark results in one file, each run marked
#                   with its sweep, and the sweeps' settings in the context
#   exponents.md    each series' exponent with its interval and its number of sweeps,
#                   next to the textbook order
#   <shape>.png     log-log plots of time per element against n, one per input shape,
#                   each size at the median of its sweeps with its interval as whiskers
#
# A sweep is one run of sortbench-scaling over the series that are not done yet: each
# series' sizes one after another, each for the program's short time, so that a slow
# phase of the machine touches them alike. After each sweep the fit
# (scripts/scaling/fit.jq) says which series are done (enough sweeps, and an interval
# within its target); the others sweep again, until every series is done, MAX_SWEEPS
# sweeps have run, or the next sweep would end after BUDGET seconds from the start. The
# report names the series that were cut short. BUDGET and MAX_SWEEPS, when set in the
# environment, replace the defaults below.
#
# Flags go to every sweep and override the program's defaults, e.g.
# --benchmark_filter=REGEX for some series or sizes only. The report is built in a
# temporary folder beside OUTDIR and replaces OUTDIR only when every step has succeeded; a
# failed run leaves an existing report as it was. OUTDIR must be a report folder, empty,
# or new. SORTBENCH_SCALING, when set, names a sortbench-scaling binary to run instead of
# building one.
set -euo pipefail

script_name="scaling-report"
# shellcheck source=scripts/outdir-args.sh
. "$(dirname "$0")/outdir-args.sh"

# The whole report, build included, ends within BUDGET seconds on a 2-core machine.
budget=${BUDGET:-270}
max_sweeps=${MAX_SWEEPS:-25}
[[ "$budget" =~ ^[1-9][0-9]*$ ]] || fail "BUDGET must be a positive whole number of seconds (got '$budget')"
[[ "$max_sweeps" =~ ^[1-9][0-9]*$ ]] || fail "MAX_SWEEPS must be a positive whole number (got '$max_sweeps')"

root=$(cd "$(dirname "$0")/.." && pwd)
here="$root/scripts/scaling"
outdir=${1:-report}
shift || true
if [ -e "$outdir" ] && [ ! -d "$outdir" ]; then
  fail "$outdir exists and is not a folder"
fi
if [ -d "$outdir" ] && [ -n "$(ls -A "$outdir")" ] && [ ! -e "$outdir/scaling.json" ]; then
  fail "$outdir holds files but no scaling report: choose another OUTDIR"
fi

"$root/scripts/require-packages.sh" cmake ninja-build build-essential libbenchmark-dev jq gnuplot-nox ||
  fail "required packages are missing"

scaling=${SORTBENCH_SCALING:-}
if [ -z "$scaling" ]; then
  (cd "$root" && cmake --preset release > /dev/null &&
    cmake --build --preset release --target sortbench-scaling) ||
    fail "building sortbench-scaling failed"
  scaling="$root/build/release/sortbench-scaling"
fi
[ -x "$scaling" ] || fail "$scaling is not an executable"

parent=$(dirname "$outdir")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.scaling-report.XXXXXX")
old=""
trap 'rm -rf "$work" ${old:+"$old"}' EXIT
mkdir "$work/sweeps"

# Every benchmark the flags select, and the series they belong to, in the program's order.
"$scaling" "$@" --benchmark_list_tests > "$work/benchmarks" 2> "$work/sweep.log" ||
  { cat "$work/sweep.log" >&2; fail "sortbench-scaling failed (see above); $outdir is unchanged"; }
mapfile -t pending < <(sed 's|/[^/]*$||' "$work/benchmarks" | awk '!seen[$0]++')

# A filter that selects exactly the listed benchmarks of the pending series.
filter_for_pending() {
  printf '%s\n' "${pending[@]}" |
    awk 'NR == FNR { want[$0] = 1; next }
         { series = $0; sub(/\/[^\/]*$/, "", series); size = $0; sub(/.*\//, "", size) }
         want[series] { sizes[series] = sizes[series] (sizes[series] == "" ? "" : "|") size
                        if (!(series in order)) { order[series] = ++count; names[count] = series } }
         END { for (k = 1; k <= count; k++) {
                 printf "%s%s/(%s)", (k > 1 ? "|" : ""), names[k], sizes[names[k]] }
               print "" }' - "$work/benchmarks" | sed 's/^/^(/; s/$/)$/'
}

merge() {
  jq -s --argjson budget "$budget" --argjson max_sweeps "$max_sweeps" \
    --argjson elapsed "$SECONDS" --argjson unfinished "$1" --arg stopped_by "$2" '
    length as $sweeps
    | {context: (.[0].context | del(.sweep)
               + {sweeps: $sweeps, budget_seconds: $budget, max_sweeps: $max_sweeps,
                  elapsed_seconds: $elapsed, unfinished: $unfinished,
                  stopped_by: (if $stopped_by == "" then null else $stopped_by end)}),
     benchmarks: [.[] | (.context.sweep | tonumber) as $sweep | .benchmarks[] | .sweep = $sweep]}' \
    "$work"/sweeps/*.json > "$work/scaling.json"
}

sweep=0
stopped_by=""
while [ ${#pending[@]} -gt 0 ]; do
  if [ "$sweep" -ge "$max_sweeps" ]; then
    stopped_by="the sweep limit"
    break
  fi
  # The next sweep is expected to take as long per series as the last one did.
  if [ "$sweep" -gt 0 ] &&
    [ $((SECONDS + last_seconds * ${#pending[@]} / last_series + 1)) -gt "$budget" ]; then
    stopped_by="the budget"
    break
  fi
  sweep=$((sweep + 1))
  comparisons=()
  [ "$sweep" -eq 1 ] || comparisons=(--comparisons=false)
  started=$SECONDS
  "$scaling" "$@" "${comparisons[@]}" --benchmark_filter="$(filter_for_pending)" \
    --benchmark_context="sweep=$sweep" \
    --benchmark_out="$work/sweeps/$(printf '%03d' "$sweep").json" --benchmark_out_format=json \
    > "$work/sweep.log" 2>&1 ||
    { cat "$work/sweep.log" >&2; fail "sortbench-scaling failed in sweep $sweep; $outdir is unchanged"; }
  last_seconds=$((SECONDS - started))
  last_series=${#pending[@]}
  merge '[]' "" || fail "could not combine the sweeps; $outdir is unchanged"
  fits=$(jq -f "$here/fit.jq" "$work/scaling.json") ||
    fail "the fit failed after sweep $sweep; $outdir is unchanged"
  mapfile -t pending < <(jq -r '.series[] | select(.done | not) | "\(.algorithm)/\(.shape)"' \
    <<<"$fits")
  echo "sweep $sweep: $last_series series in ${last_seconds} s; ${#pending[@]} not done yet" >&2
done
unfinished=$(printf '%s\n' "${pending[@]}" | jq -R . | jq -s 'map(select(length > 0))')
merge "$unfinished" "$stopped_by" || fail "could not combine the sweeps; $outdir is unchanged"

"$here/table.sh" "$work/scaling.json" > "$work/exponents.md" ||
  fail "the exponent table failed; $outdir is unchanged"
"$here/plots.sh" "$work/scaling.json" "$work" > /dev/null ||
  fail "the plots failed; $outdir is unchanged"
rm -rf "$work/sweeps" "$work/benchmarks" "$work/sweep.log"

# Two renames: the old report moves aside, the new one takes its place.
if [ -e "$outdir" ]; then
  old=$(mktemp -d "$parent/.scaling-report-old.XXXXXX")
  mv "$outdir" "$old/report"
fi
mv "$work" "$outdir" || { mv "$old/report" "$outdir"; fail "could not move the report into $outdir"; }
echo "Wrote $outdir/scaling.json, $outdir/exponents.md and the plots in ${SECONDS} s." >&2
