#!/usr/bin/env bash
# Usage: scripts/scaling-report.sh [OUTDIR] [sortbench-scaling flags...]
#
# Builds sortbench-scaling (Release), runs the whole scaling study and writes OUTDIR
# (default: report/):
#   scaling.json    the Google Benchmark results
#   exponents.md    the fitted exponent per algorithm and shape, next to the textbook order
#   <shape>.png     log-log plots of time per element against n, one per input shape
# Flags go to the benchmark program and override its defaults, e.g.
# --benchmark_filter=REGEX for some series only. The report is built in a temporary folder
# beside OUTDIR and replaces OUTDIR only when every step has succeeded; a failed run
# leaves an existing report as it was. OUTDIR must be a report folder, empty, or new.
# SORTBENCH_SCALING, when set, names a sortbench-scaling binary to run instead of building
# one.
set -euo pipefail

script_name="scaling-report"
# shellcheck source=scripts/outdir-args.sh
. "$(dirname "$0")/outdir-args.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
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

# The program's own defaults (DEFAULT_FLAGS in scaling/scaling_main.cpp), then the flags.
"$scaling" \
  "$@" \
  --benchmark_out="$work/scaling.json" \
  --benchmark_out_format=json ||
  fail "sortbench-scaling failed (see above); $outdir is unchanged"

"$root/scripts/scaling/table.sh" "$work/scaling.json" > "$work/exponents.md" ||
  fail "the exponent table failed; $outdir is unchanged"
"$root/scripts/scaling/plots.sh" "$work/scaling.json" "$work" > /dev/null ||
  fail "the plots failed; $outdir is unchanged"

# Two renames: the old report moves aside, the new one takes its place.
if [ -e "$outdir" ]; then
  old=$(mktemp -d "$parent/.scaling-report-old.XXXXXX")
  mv "$outdir" "$old/report"
fi
mv "$work" "$outdir" || { mv "$old/report" "$outdir"; fail "could not move the report into $outdir"; }
echo "Wrote $outdir/scaling.json, $outdir/exponents.md and the plots." >&2
