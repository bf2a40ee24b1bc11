set terminal pngcairo size 900,680 font ",10"
set output 'few_distinct.png'
set title 'Sort time per element, few_distinct input' noenhanced
set xlabel "n (elements)"
set ylabel "time per element (ns)"
set logscale xy 2
set format x "2^{%L}"
set format y "%g"
set logscale y 10
set key below horizontal noenhanced
set grid
n0 = 1024.0
y0 = 7.833555749595392
set yrange [6.266844599676314:4218.063217209522]
plot "few_distinct.dat" index 0 using 1:2 with linespoints lw 1.5 lc rgb "#0072b2" pt 7 ps 0.7 title 'bubble', \
     "" index 0 using 1:2:3:4 with yerrorbars lc rgb "#0072b2" pt 7 ps 0.7 notitle, \
     "" index 0 using 1:(valid(3) ? 1/0 : $2) with points pt 6 ps 1.8 lc rgb "#0072b2" notitle, \
     "" index 1 using 1:2 with linespoints lw 1.5 lc rgb "#d55e00" pt 5 ps 0.7 title 'select', \
     "" index 1 using 1:2:3:4 with yerrorbars lc rgb "#d55e00" pt 5 ps 0.7 notitle, \
     "" index 1 using 1:(valid(3) ? 1/0 : $2) with points pt 6 ps 1.8 lc rgb "#d55e00" notitle, \
     "" index 2 using 1:2 with linespoints lw 1.5 lc rgb "#009e73" pt 9 ps 0.7 title 'insert', \
     "" index 2 using 1:2:3:4 with yerrorbars lc rgb "#009e73" pt 9 ps 0.7 notitle, \
     "" index 2 using 1:(valid(3) ? 1/0 : $2) with points pt 6 ps 1.8 lc rgb "#009e73" notitle, \
     "" index 3 using 1:2 with linespoints lw 1.5 lc rgb "#cc79a7" pt 11 ps 0.7 title 'shell', \
     "" index 3 using 1:2:3:4 with yerrorbars lc rgb "#cc79a7" pt 11 ps 0.7 notitle, \
     "" index 3 using 1:(valid(3) ? 1/0 : $2) with points pt 6 ps 1.8 lc rgb "#cc79a7" notitle, \
     "" index 4 using 1:2 with linespoints lw 1.5 lc rgb "#e69f00" pt 13 ps 0.7 title 'quick', \
     "" index 4 using 1:2:3:4 with yerrorbars lc rgb "#e69f00" pt 13 ps 0.7 notitle, \
     "" index 4 using 1:(valid(3) ? 1/0 : $2) with points pt 6 ps 1.8 lc rgb "#e69f00" notitle, \
     "" index 5 using 1:2 with linespoints lw 1.5 lc rgb "#56b4e9" pt 15 ps 0.7 title 'std_sort', \
     "" index 5 using 1:2:3:4 with yerrorbars lc rgb "#56b4e9" pt 15 ps 0.7 notitle, \
     "" index 5 using 1:(valid(3) ? 1/0 : $2) with points pt 6 ps 1.8 lc rgb "#56b4e9" notitle, \
     keyentry with points pt 6 ps 1.8 lc rgb "gray30" title "no interval (too few sweeps)", \
     y0 with lines dashtype 2 lw 1.5 lc rgb "gray50" title "n (reference)", \
     y0 * log(x) / log(n0) with lines dashtype 3 lw 1.5 lc rgb "gray50" title "n log n (reference)", \
     y0 * x / n0 with lines dashtype 4 lw 1.5 lc rgb "gray50" title "n² (reference)"
