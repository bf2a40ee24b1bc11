set terminal pngcairo size 1705,522 font ",10"
set output "grid.png"
set title "Exponent k of time ~ n^k, with its interval: green grows as n, yellow as n^1.5, red as n²; ✗ marks an exponent off its order" noenhanced
set xrange [-0.5:15 - 0.5]
set yrange [6 - 0.5:-0.5]
set xtics ('random' 0, 'random_15bit' 1, 'ascending' 2, 'descending' 3, 'few_distinct' 4, 'all_equal' 5, 'pipe_organ' 6, 'push_front' 7, 'push_middle' 8, 'ascending_saw' 9, 'descending_saw' 10, 'random_tail' 11, 'nearly_sorted' 12, 'random_full' 13, 'adversary' 14) rotate by 30 right noenhanced scale 0
set ytics ('bubble' 0, 'select' 1, 'insert' 2, 'shell' 3, 'quick' 4, 'std_sort' 5) noenhanced scale 0
set x2tics ('random' 0, 'random_15bit' 1, 'ascending' 2, 'descending' 3, 'few_distinct' 4, 'all_equal' 5, 'pipe_organ' 6, 'push_front' 7, 'push_middle' 8, 'ascending_saw' 9, 'descending_saw' 10, 'random_tail' 11, 'nearly_sorted' 12, 'random_full' 13, 'adversary' 14) rotate by 30 left noenhanced scale 0
unset key
set cbrange [1:2]
set cblabel "exponent"
set palette defined (1 "#1a9850", 1.25 "#a6d96a", 1.5 "#fee08b", 1.75 "#fdae61", 2 "#d73027")
set for [x=0:15] arrow from x - 0.5, graph 0 to x - 0.5, graph 1 nohead lc rgb "white" lw 2 front
set for [y=0:6] arrow from graph 0, first y - 0.5 to graph 1, first y - 0.5 nohead lc rgb "white" lw 2 front
plot "grid.dat" using 1:2:(0.5):(0.5):3 with boxxyerror fillstyle solid noborder fillcolor palette, \
     "" using 1:2:(valid(4) ? sprintf("%.2f\n[%.2f, %.2f]", $3, $4, $5) : sprintf("%.2f\nno interval", $3)) with labels font ",9", "" using 1:($6 > 0 ? $2 : 1/0):(0.47):(0.47) with boxxyerror fill empty lw 3 lc rgb "#b2182b", "" using ($1 + 0.36):($6 > 0 ? $2 - 0.3 : 1/0):("✗") with labels font ",11" tc rgb "#b2182b"
