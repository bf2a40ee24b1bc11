#!/usr/bin/env bash
# Usage: scripts/types-report.sh [OUTDIR] [sortbench-types flags...]
#
# Builds sortbench-types (Release), runs the types study in sweeps and writes OUTDIR
# (default: types-report/):
#   types.json   every sweep's Google Benchmark results in one file, each run marked with
#                its sweep, and the analysis (sortbench-types --analyze, types/analysis.h)
#   grid.png     every type's sorts at the common size, over the type's fastest sort
#                (drawn by gnuplot, or GNUPLOT when set; without it the report says so in
#                one line and holds the rest)
#   types.md     the grid, each type's time per element and ranking, the exponents, where
#                each sort overtakes insertion sort, and the comparisons and moves
#
# A sweep is one run of sortbench-types: every benchmark once, for a short time each. The
# first sweep's time fixes how many sweeps run, so that all of them, and the report's tail,
# end within BUDGET seconds from the end of the build (at least one, at most MAX_SWEEPS);
# nothing that a sweep measures but its time decides it, so the intervals keep their
# coverage. SWEEPS forces that many sweeps instead. A line on standard error reports every
# sweep. Flags go to every sweep, e.g. --benchmark_filter=REGEX for some benchmarks only.
# The report is built in a temporary folder beside OUTDIR and replaces OUTDIR as a whole,
# only when every step has succeeded; a failed run leaves an existing report as it was.
# OUTDIR must be new, empty, or hold nothing but a report's own files. SORTBENCH_TYPES,
# when set, names a sortbench-types binary to run, for the sweeps and their analysis,
# instead of building one. The script
# names missing Debian packages in one line and installs them only when INSTALL=1 is set.
set -euo pipefail

script_name="types-report"
# shellcheck source=scripts/lib/outdir.sh
. "$(dirname "$0")/lib/outdir.sh"

budget=${BUDGET:-290}
max_sweeps=${MAX_SWEEPS:-25}
positive_whole BUDGET "$budget" seconds
positive_whole MAX_SWEEPS "$max_sweeps"
fixed_sweeps=0
if [ -n "${SWEEPS:-}" ]; then
  positive_whole SWEEPS "$SWEEPS"
  fixed_sweeps=$SWEEPS
fi

root=$(cd "$(dirname "$0")/.." && pwd)
here="$root/scripts/types"
outdir=${1:-types-report}
shift || true
check_outdir "$outdir" types.json types.md grid.png

require cmake ninja-build build-essential libbenchmark-dev jq
pictures=false
if can_draw; then
  pictures=true
fi

program=${SORTBENCH_TYPES:-}
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset release > /dev/null &&
    cmake --build --preset release --target sortbench-types > /dev/null) ||
    fail "building sortbench-types failed"
  program="$root/build/release/sortbench-types"
fi
[ -x "$program" ] || fail "$program is not an executable"
started=$EPOCHREALTIME
seconds() { jq -n "$EPOCHREALTIME - $started"; }

parent=$(dirname "$outdir")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.types-report.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/sweeps"

command=$(command_line ${BUDGET:+"BUDGET=$BUDGET"} ${SWEEPS:+"SWEEPS=$SWEEPS"} \
  scripts/types-report.sh "$outdir" "$@")
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2> /dev/null | head -n 1)

# The report's tail: the analysis, the table and the grid of the sweeps so far, into $1.
tail_into() {
  jq -s -L "$root/scripts/lib" 'include "context";
         {context: ((.[0].context | no_machine_path) + {sweeps: length}),
          benchmarks: [.[] | (.context.sweep | tonumber) as $w | (.context.started | tonumber) as $s
                       | .benchmarks[] | .sweep = $w | .started = $s]}' \
    "$work"/sweeps/*.json > "$1/runs.json" 2> "$work/tail.log" || return 1
  "$program" --analyze < "$1/runs.json" > "$1/analysis.json" 2>> "$work/tail.log" || return 1
  jq '.[0] + {analysis: .[1]}' -s "$1/runs.json" "$1/analysis.json" > "$1/types.json" || return 1
  jq -r --arg command "$command" --arg cpu "${cpu:-unknown processor}" \
    --arg date "$(date -u +%Y-%m-%dT%H:%M:%SZ)" --argjson pictures "$pictures" \
    -f "$here/table.jq" "$1/analysis.json" > "$1/types.md" 2>> "$work/tail.log" || return 1
  if [ "$pictures" = true ]; then
    "$here/plots.sh" "$1/analysis.json" "$1/grid.png" >> "$work/tail.log" 2>&1 || return 1
  fi
  rm -f "$1/runs.json" "$1/analysis.json"
}

sweep=0
sweeps=$fixed_sweeps
while [ "$sweeps" -eq 0 ] || [ "$sweep" -lt "$sweeps" ]; do
  sweep=$((sweep + 1))
  sweep_started=$(seconds)
  "$program" "$@" --benchmark_context="sweep=$sweep,started=$sweep_started" \
    --benchmark_out="$work/sweeps/$(printf '%03d' "$sweep").json" --benchmark_out_format=json \
    > "$work/sweep.log" 2>&1 ||
    fail "sortbench-types failed in sweep $sweep ($(grep -v '^\*\*\*' "$work/sweep.log" | tail -n 1)); $outdir is unchanged"
  sweep_seconds=$(jq -n "$(seconds) - $sweep_started")
  if [ "$sweeps" -eq 0 ]; then
    # The tail, timed once on the first sweep, fixes with the sweep's time how many run.
    tail_started=$(seconds)
    mkdir "$work/tail"
    tail_into "$work/tail" || { cat "$work/tail.log" >&2; fail "the analysis, the table or the grid failed; $outdir is unchanged"; }
    rm -rf "$work/tail"
    tail_seconds=$(jq -n "$(seconds) - $tail_started")
    sweeps=$(jq -n --argjson budget "$budget" --argjson elapsed "$(seconds)" \
      --argjson sweep "$sweep_seconds" --argjson tail "$tail_seconds" --argjson most "$max_sweeps" \
      '[1, ([$most, 1 + (($budget - $elapsed - 1.1 * $tail) / (1.1 * $sweep) | floor)] | min)] | max')
  fi
  echo "sweep $sweep of $sweeps: $(printf '%.0f' "$sweep_seconds") s" >&2
done
tail_into "$work" || { cat "$work/tail.log" >&2; fail "the analysis, the table or the grid failed; $outdir is unchanged"; }
rm -rf "$work/sweeps" "$work/sweep.log" "$work/tail.log"

replace_outdir "$work" "$outdir"
written="$outdir/types.json and $outdir/types.md"
[ "$pictures" = false ] || written="$outdir/types.json, $outdir/types.md and $outdir/grid.png"
echo "Wrote $written in $(printf '%.0f' "$(seconds)") s." >&2
[ "$pictures" = true ] || not_drawn grid.png
