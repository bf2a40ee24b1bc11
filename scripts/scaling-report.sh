#!/usr/bin/env bash
# Usage: scripts/scaling-report.sh [OUTDIR] [extra sortbench-scaling flags...]
# Builds sortbench-scaling (Release), runs the whole scaling study and writes OUTDIR
# (default: report/):
#   scaling.json    the Google Benchmark results, three repetitions of every benchmark
#   exponents.md    the fitted exponent per algorithm and shape, next to the textbook order
#   <shape>.png     log-log plots of time per element against n, one per input shape
# Takes a few minutes on a 2-core machine. Extra flags go to the benchmark program,
# e.g. --benchmark_filter='^(quick|std_sort)/'.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
outdir=${1:-report}
shift || true
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
cd "$root"
# An odd count, so that the median is the middle run.
repetitions=3

"$root/scripts/require-packages.sh" cmake ninja-build g++ libbenchmark-dev jq gnuplot-nox

cmake --preset release >/dev/null
cmake --build --preset release --target sortbench-scaling

"$root/build/release/sortbench-scaling" \
  --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.1 \
  --benchmark_out="$outdir/scaling.json" \
  --benchmark_out_format=json \
  "$@"

"$root/scripts/scaling/table.sh" "$outdir/scaling.json" > "$outdir/exponents.md"
"$root/scripts/scaling/plots.sh" "$outdir/scaling.json" "$outdir"
echo "Wrote $outdir/scaling.json, $outdir/exponents.md and the plots."
