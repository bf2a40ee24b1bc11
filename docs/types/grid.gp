# The types study's grid: each type's sorts at n = 1024, over the type's fastest sort.
# Draws grid.png from grid.dat; run from the report's folder: gnuplot grid.gp
set terminal pngcairo size 970,520 font ",10"
set output "grid.png"
set title "Time per element at n = 1024 over the fastest sort of the same type: the median over sweeps, with its interval" noenhanced
set xrange [-0.5:7 - 0.5]
set yrange [6 - 0.5:-0.5]
set xtics ('bubble' 0, 'select' 1, 'insert' 2, 'shell' 3, 'quick' 4, 'std_sort' 5, 'std_stable_sort' 6) rotate by 30 right noenhanced scale 0
set ytics ('int32' 0, 'int64' 1, 'double' 2, 'string' 3, 'record64' 4, 'record256' 5) noenhanced scale 0
unset key
set logscale cb
set cbrange [1:100]
set cblabel "× the fastest"
set palette defined (0 "#1a9850", 0.25 "#a6d96a", 0.5 "#fee08b", 0.75 "#fdae61", 1 "#d73027")
set for [x=0:7] arrow from x - 0.5, graph 0 to x - 0.5, graph 1 nohead lc rgb "white" lw 2 front
set for [y=0:6] arrow from graph 0, first y - 0.5 to graph 1, first y - 0.5 nohead lc rgb "white" lw 2 front
plot "grid.dat" using 1:2:(0.5):(0.5):($3 > 100 ? 100 : $3) with boxxyerror fillstyle solid noborder fillcolor palette, \
     "" using 1:2:(valid(4) ? sprintf("%.2f×\n[%.2f, %.2f]", $3, $4, $5) : sprintf("%.2f×\nno interval", $3)) with labels font ",9"
