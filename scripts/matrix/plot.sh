#!/usr/bin/env bash
# Usage: scripts/matrix/plot.sh MATRIX.json OUT.png
# Draws each compiler's time of the sorts (tuned or portable) over the best plain time,
# sort by sort, as grouped bars (from the fastest rounds) with the ratio of the medians as
# an error mark, and a line at 1.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 MATRIX.json OUT.png" >&2; exit 2; }
matrix=$1
out=$2
data=$(mktemp)
trap 'rm -f "$data"' EXIT
# One row per sort: the sort, then for each compiler in turn the ratio from the fastest
# rounds, and the lower and higher of that and the ratio from the medians.
jq -r '. as $m | $m.sorts[] as $s
  | [$s] + [$m.compilers[] as $c | first($m.ratios[] | select(.sort == $s and .compiler == $c))
            | .fastest, ([.fastest, .median] | min), ([.fastest, .median] | max)] | @tsv' \
  "$matrix" > "$data"
compilers=$(jq -r '.compilers | join(" ")' "$matrix")
count=$(jq '.compilers | length' "$matrix")
cpu=$(jq -r '.cpu_model' "$matrix")
forms=$(jq -r '.forms // "tuned"' "$matrix")
gnuplot <<GNUPLOT
set terminal pngcairo size 900,500 font ",10"
set output "$out"
set title "Sort time ($forms) / best plain build, $cpu\nbars: fastest rounds; whiskers reach the ratio of the medians" noenhanced
set ylabel "$forms / best plain (lower is faster)"
set style data histogram
set style histogram errorbars gap 2 lw 1
set style fill solid 0.6 border -1
set yrange [0:*]
set grid ytics
set key outside right top noenhanced
set datafile separator "\t"
names = "$compilers"
plot for [i=1:$count] "$data" using (column(3*i-1)):(column(3*i)):(column(3*i+1)):xtic(1) title word(names, i), \
     1 with lines lc rgb "black" dashtype 2 notitle
GNUPLOT
