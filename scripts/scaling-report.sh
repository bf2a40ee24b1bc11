#!/usr/bin/env bash
# Usage: scripts/scaling-report.sh [OUTDIR] [sortbench-scaling flags...]
#
# Builds sortbench-scaling (Release), runs the scaling study in sweeps and writes OUTDIR
# (default: report/):
#   scaling.json    every sweep's Google Benchmark results in one file, each run marked
#                   with its sweep, and the sweeps' settings in the context
#   grid.png        the whole study in one picture: algorithms by shapes, each cell
#                   coloured by its exponent, with its interval, the cells off their order
#                   marked
#   exponents.md    the grid first, then each series' exponent with its interval and its
#                   number of sweeps, next to its order, and links to the plots
#   <shape>.png     log-log plots of time per element against n, one per input shape,
#                   each size at the median of its sweeps with its interval as whiskers
# The pictures are drawn by gnuplot (GNUPLOT, when set, names it); without it the report
# says so in one line and holds everything else.
#
# A sweep is one run of sortbench-scaling over the series that are not done yet: each
# series' sizes one after another, each for the program's short time, so that a slow
# phase of the machine touches them alike. The sizes run up in odd sweeps and down in even
# ones, so that a drift within a sweep bends the slopes both ways and cancels in their
# median. After each sweep the fit (sortbench-scaling --fit) says which series are done
# (enough sweeps, and an interval within its target); the others sweep again, until every
# series is done, MAX_SWEEPS sweeps have run, or the next sweep and the report's tail (the
# table and the plots) would end after BUDGET seconds from the end of the build. The next
# sweep runs a subset of the last one's series, so it is expected to take as long as the
# last one at most; the tail is timed once after the first sweep, and both estimates get a
# tenth more.
# The report names the series that were cut short. BUDGET and MAX_SWEEPS, when set in the
# environment, replace the defaults below.
#
# Flags go to every sweep and override the program's defaults, e.g.
# --benchmark_filter=REGEX for some series or sizes only. The report is built in a
# temporary folder beside OUTDIR and replaces OUTDIR as a whole, only when every step has
# succeeded; a failed run leaves an existing report as it was. OUTDIR must be new, empty,
# or hold nothing but a report's own files. SORTBENCH_SCALING, when set, names a
# sortbench-scaling binary to run, and to fit with, instead of building one. The script
# names missing Debian packages in one line and installs them only when INSTALL=1 is set.
set -euo pipefail

script_name="scaling-report"
# shellcheck source=scripts/lib/outdir.sh
. "$(dirname "$0")/lib/outdir.sh"

# The report, its build aside, ends within BUDGET seconds on a 2-core machine.
budget=${BUDGET:-290}
max_sweeps=${MAX_SWEEPS:-25}
positive_whole BUDGET "$budget" seconds
positive_whole MAX_SWEEPS "$max_sweeps"

root=$(cd "$(dirname "$0")/.." && pwd)
here="$root/scripts/scaling"
outdir=${1:-report}
shift || true
check_outdir "$outdir" scaling.json exponents.md '*.png'

require cmake ninja-build build-essential libbenchmark-dev jq
pictures=false
if can_draw; then
  pictures=true
fi

scaling=${SORTBENCH_SCALING:-}
if [ -z "$scaling" ]; then
  (cd "$root" && cmake --preset release > /dev/null &&
    cmake --build --preset release --target sortbench-scaling) ||
    fail "building sortbench-scaling failed"
  scaling="$root/build/release/sortbench-scaling"
fi
[ -x "$scaling" ] || fail "$scaling is not an executable"
# The table and the plots fit with the same program.
export SORTBENCH_SCALING=$scaling
# The budget counts from here, once the program is built.
script_started=${EPOCHREALTIME/./}

parent=$(dirname "$outdir")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.scaling-report.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/sweeps"

# Microseconds since the script started, in shell arithmetic: a tool per reading would
# cost more than some of what it times.
since() {
  local now=${EPOCHREALTIME/./}
  echo $((now - script_started))
}

# Every benchmark the flags select, and the series they belong to, in the program's order.
"$scaling" "$@" --benchmark_list_tests > "$work/benchmarks" 2> "$work/sweep.log" ||
  { cat "$work/sweep.log" >&2; fail "sortbench-scaling failed (see above); $outdir is unchanged"; }
# Each pending series is listed as "algorithm/shape smallest-size": the first sweep times
# every size, and later ones only those that the fit uses (from its fit_from), since the
# smaller sizes only show in the plots.
mapfile -t pending < <(sed 's|/[^/]*$||' "$work/benchmarks" | awk '!seen[$0]++ { print $0 " 0" }')

# A filter that selects exactly the listed benchmarks of the pending series, from each
# one's smallest size up.
filter_for_pending() {
  printf '%s\n' "${pending[@]}" |
    awk 'NR == FNR { from[$1] = $2; next }
         { series = $0; sub(/\/[^\/]*$/, "", series); size = $0; sub(/.*\//, "", size) }
         (series in from) && size + 0 >= from[series] + 0 { sizes[series] = sizes[series] (sizes[series] == "" ? "" : "|") size
                        if (!(series in order)) { order[series] = ++count; names[count] = series } }
         END { for (k = 1; k <= count; k++) {
                 printf "%s%s/(%s)", (k > 1 ? "|" : ""), names[k], sizes[names[k]] }
               print "" }' - "$work/benchmarks" | sed 's/^/^(/; s/$/)$/'
}

merge() {
  jq -s -L "$root/scripts/lib" --argjson budget "$budget" --argjson max_sweeps "$max_sweeps" \
    --argjson elapsed "$(($(since) / 1000000))" --argjson unfinished "$1" --arg stopped_by "$2" '
    include "context";
    length as $sweeps
    | map(.context.size_order) as $size_orders
    | {context: (.[0].context | del(.sweep, .size_order) | no_machine_path
               + {sweeps: $sweeps, size_orders: $size_orders,
                  budget_seconds: $budget, max_sweeps: $max_sweeps,
                  elapsed_seconds: $elapsed, unfinished: $unfinished,
                  stopped_by: (if $stopped_by == "" then null else $stopped_by end)}),
     benchmarks: [.[] | (.context.sweep | tonumber) as $sweep | .benchmarks[] | .sweep = $sweep]}' \
    "$work"/sweeps/*.json > "$work/scaling.json"
}

# The report's tail: the table and the plots of $work/scaling.json, into $1. The report
# opens with the grid of the whole study, and ends with links to the plots of each shape.
tail_into() {
  : > "$work/tail.log"
  if [ "$pictures" = true ]; then
    "$here/plots.sh" "$work/scaling.json" "$1" > "$work/plots" 2>> "$work/tail.log" || return 1
  fi
  {
    if [ "$pictures" = true ]; then
      echo "![Every series' exponent, algorithms by shapes](grid.png)"
    else
      echo "(The pictures of this report were not drawn: gnuplot was not found when it was made.)"
    fi
    echo
    "$here/table.sh" "$work/scaling.json" 2>> "$work/tail.log" || return 1
    if [ "$pictures" = true ]; then
      echo
      echo "Time per element against n, per shape:"
      grep -v '/grid\.png$' "$work/plots" | while read -r plot; do
        name=$(basename "$plot" .png)
        echo "[$name]($name.png)"
      done | paste -sd' ' -
    fi
  } > "$1/exponents.md"
}

sweep=0
stopped_by=""
# Microseconds: of the last sweep, from the decision to run it to the next decision; and
# of the report's tail, from the last decision to the end.
sweep_us=0
tail_us=0
budget_us=$((budget * 1000000))
decided=$(since)
while [ ${#pending[@]} -gt 0 ]; do
  if [ "$sweep" -ge "$max_sweeps" ]; then
    stopped_by="the sweep limit"
    break
  fi
  # A tenth more than the estimates, for a machine whose speed drifts.
  if [ "$sweep" -gt 0 ] && [ $(($(since) + (sweep_us + tail_us) * 11 / 10)) -gt "$budget_us" ]; then
    stopped_by="the budget"
    break
  fi
  sweep=$((sweep + 1))
  size_order=ascending
  [ $((sweep % 2)) -eq 1 ] || size_order=descending
  flags=(--size_order="$size_order")
  [ "$sweep" -eq 1 ] || flags+=(--comparisons=false)
  "$scaling" "$@" "${flags[@]}" --benchmark_filter="$(filter_for_pending)" \
    --benchmark_context="sweep=$sweep" \
    --benchmark_out="$work/sweeps/$(printf '%03d' "$sweep").json" --benchmark_out_format=json \
    > "$work/sweep.log" 2>&1 ||
    { cat "$work/sweep.log" >&2; fail "sortbench-scaling failed in sweep $sweep; $outdir is unchanged"; }
  swept=${#pending[@]}
  merge_started=$(since)
  merge '[]' "" || fail "could not combine the sweeps; $outdir is unchanged"
  merge_us=$(($(since) - merge_started))
  fit_started=$(since)
  fits=$("$scaling" --fit < "$work/scaling.json") ||
    fail "the fit failed after sweep $sweep; $outdir is unchanged"
  fit_us=$(($(since) - fit_started))
  mapfile -t pending < <(jq -r '.series[] | select(.done | not) | "\(.algorithm)/\(.shape) \(.fit_from)"' \
    <<<"$fits")
  if [ "$sweep" -eq 1 ]; then
    # The tail, timed once on the first sweep's results: the table and the plots. Each
    # runs the fit once, and later sweeps make only the merge and the fit slower, so the
    # tail's expected time is this one's, plus the last merge, plus twice the fit's
    # growth.
    tail_started=$(since)
    mkdir "$work/tail"
    tail_into "$work/tail" || { cat "$work/tail.log" >&2; fail "the table or the plots failed; $outdir is unchanged"; }
    rm -rf "$work/tail"
    first_tail_us=$(($(since) - tail_started))
    first_fit_us=$fit_us
  fi
  growth=$((fit_us > first_fit_us ? fit_us - first_fit_us : 0))
  tail_us=$((first_tail_us + merge_us + 2 * growth))
  now=$(since)
  # The next sweep runs a subset of this one's series: it takes this long at most.
  sweep_us=$((now - decided - (sweep == 1 ? first_tail_us : 0)))
  decided=$now
  echo "sweep $sweep: $swept series in $((sweep_us / 1000000)) s; ${#pending[@]} not done yet" >&2
done
unfinished=$(printf '%s\n' "${pending[@]}" | cut -d' ' -f1 | jq -R . | jq -s 'map(select(length > 0))')
merge "$unfinished" "$stopped_by" || fail "could not combine the sweeps; $outdir is unchanged"
tail_into "$work" || { cat "$work/tail.log" >&2; fail "the table or the plots failed; $outdir is unchanged"; }
rm -rf "$work/sweeps" "$work/benchmarks" "$work/sweep.log" "$work/tail.log" "$work/plots"

replace_outdir "$work" "$outdir"
written="$outdir/scaling.json and $outdir/exponents.md"
[ "$pictures" = false ] || written="$outdir/scaling.json, $outdir/exponents.md and the plots"
echo "Wrote $written in $(($(since) / 1000000)) s." >&2
[ "$pictures" = true ] || not_drawn "grid.png and the plots of each shape"
