#!/usr/bin/env bash
# Usage: scripts/scaling/plots.sh RESULTS.json OUTDIR
# Draws one log-log plot per input shape (OUTDIR/<shape>.png): time per element against n,
# one line per algorithm through the median of each size's sweeps, with whiskers for its
# interval, and reference slopes for n, n log n and n² through the fastest algorithm's
# smallest-n point.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ]; then
  echo "usage: scripts/scaling/plots.sh RESULTS.json OUTDIR" >&2
  exit 2
fi
results=$1
outdir=$2
"$here/check.sh" "$results" || exit 1
mkdir -p "$outdir"
fits=$(mktemp)
trap 'rm -f "$fits" "$fits".*' EXIT
jq -f "$here/fit.jq" "$results" > "$fits"

# The shapes in the order of the fits, which is the order the results name them in.
mapfile -t shapes < <(jq -r '.series | map(.shape) | reduce .[] as $s ([]; if index([$s]) then . else . + [$s] end)
  | .[]' "$fits")
for shape in "${shapes[@]}"; do
  data="$fits.$shape.dat"
  # One gnuplot data block per algorithm (n, then the median time per element over the
  # sweeps and its interval, in ns), blocks separated by two blank lines, each headed by
  # the algorithm's name.
  jq -r --arg shape "$shape" '
    .series | map(select(.shape == $shape))[]
    | "\"\(.algorithm)\"", (.series[] | "\(.n) \(.ns / .n) \(.lo / .n) \(.hi / .n)"), "", ""' \
    "$fits" > "$data"
  [ -s "$data" ] || continue
  blocks=$(grep -c '^"' "$data")
  # The reference lines start at the lowest time per element at the smallest n.
  read -r n0 y0 < <(jq -r --arg shape "$shape" '
    [.series | map(select(.shape == $shape))[] | .series[0] | {n, y: (.ns / .n)}]
    | min_by(.n) as $first | map(select(.n == $first.n)) | min_by(.y) | "\(.n) \(.y)"' "$fits")
  gnuplot <<GNUPLOT
set terminal pngcairo size 900,600 font ",10"
set output "$outdir/$shape.png"
set title "Sort time per element, $shape input" noenhanced
set xlabel "n (elements)"
set ylabel "time per element (ns)"
set logscale xy 2
set format x "2^{%L}"
set format y "%g"
set logscale y 10
set key outside right top
set grid
n0 = $n0
y0 = $y0
plot for [i=0:$((blocks - 1))] "$data" index i using 1:2:3:4 with yerrorlines pointsize 0.8 title columnheader(1) noenhanced, \
     y0 with lines dashtype 2 lc rgb "gray40" title "n (reference)", \
     y0 * log(x) / log(n0) with lines dashtype 3 lc rgb "gray40" title "n log n (reference)", \
     y0 * x / n0 with lines dashtype 4 lc rgb "gray40" title "n² (reference)"
GNUPLOT
  echo "$outdir/$shape.png"
done
