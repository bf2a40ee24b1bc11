#!/usr/bin/env bash
# Usage: scripts/matrix/plot.sh MATRIX.json OUT.png
# Draws each compiler's time of the sorts (tuned or portable) over the plain build it gains
# least on, sort by sort, as grouped bars at the median of the quiet rounds' ratios with
# whiskers for its interval, a line at 1 and a line at the claim's limit.
# GNUPLOT, when set, names the gnuplot program.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 MATRIX.json OUT.png" >&2; exit 2; }
matrix=$1
out=$2
data=$(mktemp)
trap 'rm -f "$data"' EXIT
# One row per sort: the sort, then for each compiler in turn the median and the interval.
jq -r '. as $m | $m.sorts[] as $s
  | [$s] + [$m.compilers[] as $c
            | first($m.figures[] | select(.sort == $s and .figure == "to_best_plain" and .compiler == $c))
            # A figure with too few rounds for an interval is drawn without one.
            | (.median // "NaN"), (if .sure then .interval[] else (.median // "NaN"), (.median // "NaN") end)]
  | @tsv' \
  "$matrix" > "$data"
compilers=$(jq -r '.compilers | join(" ")' "$matrix")
count=$(jq '.compilers | length' "$matrix")
cpu=$(jq -r '.cpu_model' "$matrix")
variant=$(jq -r '.variant' "$matrix")
limit=$(jq -r '.rules.limits.ratio' "$matrix")
"${GNUPLOT:-gnuplot}" <<GNUPLOT
set terminal pngcairo size 900,500 font ",10"
set output "$out"
set title "Sort time ($variant) / the plain build it gains least on, $cpu\nbars: the largest median ratio over the rounds that count; whiskers: its interval; dashes: 1 and the claim's limit, $limit" noenhanced
set ylabel "$variant / plain (lower is faster)"
set style data histogram
set style histogram errorbars gap 2 lw 1
set style fill solid 0.6 border -1
set yrange [0:*]
set grid ytics
set key outside right top noenhanced
set datafile separator "\t"
names = "$compilers"
plot for [i=1:$count] "$data" using (column(3*i-1)):(column(3*i)):(column(3*i+1)):xtic(1) title word(names, i), \
     1 with lines lc rgb "black" dashtype 2 notitle, \
     $limit with lines lc rgb "red" dashtype 3 notitle
GNUPLOT
