# Each compiler's time of the sorts (portable) over the plain build it gains least on,
# sort by sort: a bar at the largest ratio of its family, whiskers for its interval
# where it has one and a cross where it has none, a line at 1 and one at the
# claim's limit. Runs from the report's folder: gnuplot matrix.gp
set terminal pngcairo size 900,500 font ",10"
set output "matrix.png"
set title 'Sort time (portable) / the plain build it gains least on, AMD EPYC' . "\n" . 'bars: the largest ratio; whiskers: its interval; crosses: none; dashes: 1 and the limit, 1.05' noenhanced
set ylabel 'portable / plain (lower is faster)'
set style fill solid 0.6 border -1
n = 6
width = 0.8 / n
set boxwidth width absolute
set xrange [-0.5:5 - 0.5]
set xtics ('Bubble' 0, 'Select' 1, 'Insert' 2, 'Shell' 3, 'Quick' 4) noenhanced
set yrange [0:*]
set grid ytics
set key outside right top noenhanced
set datafile separator "\t"
names = 'g++-11 g++-12 clang++-13 clang++-14 clang++-15 clang++-16'
plot for [i=1:n] "matrix.dat" using ($0 + (i - (n + 1) / 2.0) * width):(column(3*i-1)) with boxes lc i title word(names, i), \
     for [i=1:n] "matrix.dat" using ($0 + (i - (n + 1) / 2.0) * width):(strcol(3*i) eq "NaN" ? NaN : column(3*i-1)):(column(3*i)):(column(3*i+1)) with yerrorbars lc rgb "black" pt 0 ps 0 lw 1.5 title (i == 1 ? "interval" : ""), \
     1 with lines lc rgb "black" dashtype 2 notitle, \
     1.05 with lines lc rgb "red" dashtype 3 notitle
