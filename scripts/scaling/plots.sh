#!/usr/bin/env bash
# Usage: scripts/scaling/plots.sh RESULTS.json OUTDIR
# Draws the whole study in one picture (OUTDIR/grid.png): a grid of algorithms by shapes,
# each cell coloured by its exponent and printed with its interval, and framed in red
# with a ✗ where the exponent lies off its order. Then one log-log plot per input shape
# (OUTDIR/<shape>.png): time per element against n, one line per algorithm through the
# median of each size's sweeps, with whiskers for its interval, and reference slopes for
# n, n log n and n² through the fastest algorithm's smallest-n point.
# GNUPLOT, when set, names the gnuplot program; the fit is sortbench-scaling's
# (SORTBENCH_SCALING names the program; scripts/scaling/fit.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/scaling/fit.sh
. "$here/fit.sh"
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
fit "$results" > "$fits"

# The algorithms and the shapes in the order of the fits, which is the order the results
# name them in.
in_order() {
  jq -r --arg key "$1" '.series | map(.[$key])
    | reduce .[] as $v ([]; if index([$v]) then . else . + [$v] end) | .[]' "$fits"
}
mapfile -t algorithms < <(in_order algorithm)
mapfile -t shapes < <(in_order shape)
# A gnuplot tic list, "name" index, ..., of its arguments.
tics() {
  local name list="" i=0
  for name; do
    list+="${list:+, }\"$name\" $i"
    i=$((i + 1))
  done
  echo "$list"
}

# The grid: one row per algorithm (the first at the top) and one column per shape. Each
# line: column, row, exponent, interval, 1 when off its order.
grid="$fits.grid.dat"
jq -r --arg algorithms "${algorithms[*]}" --arg shapes "${shapes[*]}" '
  ($algorithms | split(" ")) as $algorithms | ($shapes | split(" ")) as $shapes
  | .series[] | select(.exponent != null)
  | (.interval // [.exponent, .exponent]) as $i
  | "\(.shape as $s | $shapes | index($s)) \(.algorithm as $a | $algorithms | index($a)) \(.exponent) \($i[0]) \($i[1]) \(if .flags.off_order then 1 else 0 end)"' \
  "$fits" > "$grid"
if [ -s "$grid" ]; then
  xtics=$(tics "${shapes[@]}")
  ytics=$(tics "${algorithms[@]}")
  columns=${#shapes[@]}
  rows=${#algorithms[@]}
  # The cells off their order get a frame and a ✗; the marks are left out where there are
  # none, since Debian 12's gnuplot 5.4 crashes on labels that are all undefined. The
  # dollars are gnuplot's columns, not the shell's.
  marks=""
  if awk '$6 > 0 { found = 1 } END { exit !found }' "$grid"; then
    # shellcheck disable=SC2016
    marks=', "" using 1:($6 > 0 ? $2 : 1/0):(0.47):(0.47) with boxxyerror fill empty lw 3 lc rgb "#b2182b",'
    # shellcheck disable=SC2016
    marks+=' "" using ($1 + 0.36):($6 > 0 ? $2 - 0.3 : 1/0):("✗") with labels font ",11" tc rgb "#b2182b"'
  fi
  # About 105 by 62 pixels a cell, and never so small that the title and the colour box
  # leave no room for the grid.
  width=$((130 + 105 * columns))
  height=$((150 + 62 * rows))
  "${GNUPLOT:-gnuplot}" <<GNUPLOT
set terminal pngcairo size $((width > 1100 ? width : 1100)),$((height > 360 ? height : 360)) font ",10"
set output "$outdir/grid.png"
set title "Exponent k of time ~ n^k, with its interval: green grows as n, yellow as n^1.5, red as n²; ✗ marks an exponent off its order" noenhanced
set xrange [-0.5:$columns - 0.5]
set yrange [$rows - 0.5:-0.5]
set xtics ($xtics) rotate by 30 right noenhanced scale 0
set ytics ($ytics) noenhanced scale 0
set x2tics ($xtics) rotate by 30 left noenhanced scale 0
unset key
set cbrange [1:2]
set cblabel "exponent"
set palette defined (1 "#1a9850", 1.25 "#a6d96a", 1.5 "#fee08b", 1.75 "#fdae61", 2 "#d73027")
set for [x=0:$columns] arrow from x - 0.5, graph 0 to x - 0.5, graph 1 nohead lc rgb "white" lw 2 front
set for [y=0:$rows] arrow from graph 0, first y - 0.5 to graph 1, first y - 0.5 nohead lc rgb "white" lw 2 front
plot "$grid" using 1:2:(0.5):(0.5):3 with boxxyerror fillstyle solid noborder fillcolor palette, \
     "" using 1:2:(sprintf("%.2f\n[%.2f, %.2f]", \$3, \$4, \$5)) with labels font ",9"$marks
GNUPLOT
  echo "$outdir/grid.png"
fi

for shape in "${shapes[@]}"; do
  data="$fits.$shape.dat"
  # One gnuplot data block per algorithm (n, then the median time per element over the
  # sweeps and its interval, in ns), blocks separated by two blank lines, each headed by
  # the algorithm's name.
  jq -r --arg shape "$shape" '
    .series | map(select(.shape == $shape))[]
    | "\"\(.algorithm)\"", (.series[] | "\(.n) \(.ns / .n) \((.lo // .ns) / .n) \((.hi // .ns) / .n)"), "", ""' \
    "$fits" > "$data"
  [ -s "$data" ] || continue
  blocks=$(grep -c '^"' "$data")
  # The reference lines start at the lowest time per element at the smallest n.
  read -r n0 y0 < <(jq -r --arg shape "$shape" '
    [.series | map(select(.shape == $shape))[] | .series[0] | {n, y: (.ns / .n)}]
    | min_by(.n) as $first | map(select(.n == $first.n)) | min_by(.y) | "\(.n) \(.y)"' "$fits")
  "${GNUPLOT:-gnuplot}" <<GNUPLOT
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
