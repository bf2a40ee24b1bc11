#!/usr/bin/env bash
# Usage: scripts/types/plots.sh ANALYSIS.json OUT.png
# Draws the types study's grid: one row per element type and one column per sort, each
# cell the type's time per element at the common size over its fastest sort's, coloured
# on a log scale from 1 (the fastest, green) to 100 and beyond (red), and printed. GNUPLOT,
# when set, names the gnuplot program.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 ANALYSIS.json OUT.png" >&2; exit 2; }
analysis=$1
out=$2
data=$(mktemp)
trap 'rm -f "$data"' EXIT
# One line per cell: column, row, relative time.
jq -r '. as $a | $a.cells[] | select(.relative != null)
  | "\(.sort as $s | $a.sorts | index($s)) \(.type as $t | $a.types | index($t)) \(.relative.median)"' \
  "$analysis" > "$data"
[ -s "$data" ] || { echo "plots.sh: no cell to draw" >&2; exit 1; }
tics() { jq -r --arg key "$1" '.[$key] | to_entries | map("\"\(.value)\" \(.key)") | join(", ")' "$analysis"; }
columns=$(jq '.sorts | length' "$analysis")
rows=$(jq '.types | length' "$analysis")
common=$(jq '.rules.common_n' "$analysis")
"${GNUPLOT:-gnuplot}" <<GNUPLOT
set terminal pngcairo size $((200 + 110 * columns)),$((160 + 60 * rows)) font ",10"
set output "$out"
set title "Time per element at n = $common over the fastest sort of the same type (the median over sweeps)" noenhanced
set xrange [-0.5:$columns - 0.5]
set yrange [$rows - 0.5:-0.5]
set xtics ($(tics sorts)) rotate by 30 right noenhanced scale 0
set ytics ($(tics types)) noenhanced scale 0
unset key
set logscale cb
set cbrange [1:100]
set cblabel "× the fastest"
set palette defined (0 "#1a9850", 0.25 "#a6d96a", 0.5 "#fee08b", 0.75 "#fdae61", 1 "#d73027")
set for [x=0:$columns] arrow from x - 0.5, graph 0 to x - 0.5, graph 1 nohead lc rgb "white" lw 2 front
set for [y=0:$rows] arrow from graph 0, first y - 0.5 to graph 1, first y - 0.5 nohead lc rgb "white" lw 2 front
plot "$data" using 1:2:(0.5):(0.5):(\$3 > 100 ? 100 : \$3) with boxxyerror fillstyle solid noborder fillcolor palette, \
     "" using 1:2:(sprintf("%.2f×", \$3)) with labels font ",9"
GNUPLOT
