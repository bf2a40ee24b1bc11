# Adds the figures of the matrix to the output of collect.jq (and may be run again on its
# own output). A machine shared with others has phases in which everything runs slower;
# they only ever add time, and on branch-heavy loops they can cover half of the rounds or
# more, which makes the median jump between the quiet and the slow speed. So every
# figure is given twice: from the fastest round, which is the machine undisturbed, and
# from the median of the rounds.
#   cells       each sort's time, tuned and plain, under each compiler: fastest round,
#               median and slowest round (ms);
#   best_plain  the compiler whose plain build is fastest, by fastest round and by median;
#   ratios      each compiler's tuned time over the best plain time of any compiler;
#   spread      the slowest compiler's tuned time over the fastest compiler's.

def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                   else (.[length / 2 - 1] + .[length / 2]) / 2 end;

del(.cells, .best_plain, .ratios, .spread)
| . as $m
| .cells = [$m.sorts[] as $s | $m.compilers[] as $c | ("tuned", "plain") as $v
            | [$m.samples[] | select(.sort == $s and .compiler == $c and .variant == $v) | .ms]
            | select(length > 0)
            | {sort: $s, compiler: $c, variant: $v, fastest: min, median: median, slowest: max}]
| . as $m
| def cells($s; $v): [$m.cells[] | select(.sort == $s and .variant == $v)];
  .best_plain = [$m.sorts[] as $s | cells($s; "plain") | select(length > 0)
                 | {sort: $s, fastest: min_by(.fastest), median: min_by(.median)}
                 | {sort, fastest: .fastest.fastest, fastest_compiler: .fastest.compiler,
                    median: .median.median, median_compiler: .median.compiler}]
| . as $m
| .ratios = [$m.best_plain[] as $b | cells($b.sort; "tuned")[]
             | {sort, compiler, fastest: (.fastest / $b.fastest), median: (.median / $b.median)}]
| .spread = [$m.sorts[] as $s | cells($s; "tuned") | select(length > 0)
             | {sort: $s, fastest: ((map(.fastest) | max) / (map(.fastest) | min)),
                median: ((map(.median) | max) / (map(.median) | min))}]
