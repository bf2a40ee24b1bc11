# Each compiler's time of the sorts (portable) over the plain build it gains least on,
# sort by sort: grouped bars at the median of the quiet rounds' ratios, whiskers for
# its interval, a line at 1 and one at the claim's limit. Runs from the report's
# folder: gnuplot matrix.gp
set terminal pngcairo size 900,500 font ",10"
set output "matrix.png"
set title "Sort time (portable) / the plain build it gains least on, AMD EPYC\nbars: the largest median ratio over the rounds that count; whiskers: its interval; dashes: 1 and the claim's limit, 1.05" noenhanced
set ylabel "portable / plain (lower is faster)"
set style data histogram
set style histogram errorbars gap 2 lw 1
set style fill solid 0.6 border -1
set yrange [0:*]
set grid ytics
set key outside right top noenhanced
set datafile separator "\t"
names = "i686-linux-gnu-g++ clang++-13 clang++-14 clang++-15 clang++-16"
plot for [i=1:5] "matrix.dat" using (column(3*i-1)):(column(3*i)):(column(3*i+1)):xtic(1) title word(names, i), \
     1 with lines lc rgb "black" dashtype 2 notitle, \
     1.05 with lines lc rgb "red" dashtype 3 notitle
