set terminal pngcairo size 900,600 font ",10"
set output "random_full.png"
set title "Sort time per element, random_full input" noenhanced
set xlabel "n (elements)"
set ylabel "time per element (ns)"
set logscale xy 2
set format x "2^{%L}"
set format y "%g"
set logscale y 10
set key outside right top
set grid
n0 = 1024.0
y0 = 34.64236017941102
plot for [i=0:5] "random_full.dat" index i using 1:2:3:4 with yerrorlines pointsize 0.8 title columnheader(1) noenhanced, \
     y0 with lines dashtype 2 lc rgb "gray40" title "n (reference)", \
     y0 * log(x) / log(n0) with lines dashtype 3 lc rgb "gray40" title "n log n (reference)", \
     y0 * x / n0 with lines dashtype 4 lc rgb "gray40" title "n² (reference)"
