# Reads the sweeps of the types study (scripts/types-report.sh merges them: the context of
# sortbench-types and every run marked with its sweep) and gives, for every type and sort:
#   per_element  the time per element at the common size, ns: the median over sweeps, with
#                its interval;
#   relative     that time over the fastest sort's of the same type, taken sweep by sweep
#                (both timed in one sweep, seconds apart), the median with its interval;
#                the fastest is the sort with the least median time per element;
#   exponent     k of time ~ n^k over the sizes from the common size up, fitted in each
#                sweep by least squares on log-log axes, the median with its interval;
#   comparisons, moves   at the common size, as the runs counted them (the same on every
#                type for the same keys);
# and, for every type and every crossing sort, the crossover: the size from which the
# crossing sort is faster than insertion sort. In each sweep it is the smallest of the
# small sizes from which the crossing sort is faster at every larger small size (of those
# that ran quiet, counting the sweep only where the sizes on either side of it did); none
# when it is not faster at the largest, which the crossover shows as "above" the range
# rather than inventing a size, and the smallest size when it is faster throughout. Its
# figure is the median over sweeps of the sizes' places in the range, with its interval
# from the order statistics, each read back as a size; a median between two places lies
# between their sizes.
# Only the times that ran at the host's quiet speed count: each sweep is a process, each
# benchmark a form, and quiet_times (scripts/lib/stats.jq) judges a benchmark's time in a
# sweep by its times in the sweeps that ran just before and after it, so that a slow phase
# of the host, which can last longer than a sweep and slows some loops twice as much as
# others, is set aside without choosing times by their own noise. A figure of several
# times (a ratio, an exponent, a crossover) takes a sweep only where all of them ran quiet;
# quiet tells what share of the times was set aside.
# Every interval comes from scripts/lib/stats.jq, which says what it assumes; where too
# few sweeps can reach its coverage, there is none.

include "stats" {search: "../lib"};

def nanoseconds_per_unit: {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.];
def mean: add / length;
def slope($xs; $ys):
  ($xs | mean) as $mx | ($ys | mean) as $my
  | ([range(0; $xs | length) | ($xs[.] - $mx) * ($ys[.] - $my)] | add) as $sxy
  | ([$xs[] | (. - $mx) * (. - $mx)] | add) as $sxx
  | if $sxx > 0 then $sxy / $sxx else null end;

.context as $c
| ($c.types | split(",")) as $types
| ($c.sorts | split(",")) as $sorts
| ($c.small_sizes | split(",") | map(tonumber)) as $small
| ($c.common_n | tonumber) as $common
| ($c.crossing_sorts | split(",")) as $crossing
| $c.baseline_sort as $baseline
| [.benchmarks[] | select((.error_occurred | not) and .run_type != "aggregate")
   | (.run_name | split("/")) as $name
   | {sort: $name[0], type: $name[1], n: ($name[2] | tonumber), sweep: (.sweep // 1),
      started: (.started // .sweep // 1),
      ns: (.real_time * (.time_unit | nanoseconds_per_unit)), comparisons, moves}] as $runs
# A benchmark's name, "type/sort/n", and a time's key, the benchmark's name and the sweep.
| def form($t; $s; $n): "\($t)/\($s)/\($n)";
  def at($f; $w): "\($f)/\($w)";
# One time per (type, sort, n, sweep).
  ($runs | group_by([.type, .sort, .n, .sweep])
   | map(.[0] + {ns: (map(.ns) | median)})
   | map({key: at(form(.type; .sort; .n); .sweep), value: .}) | from_entries) as $timed
| ($runs | map(.sweep) | unique) as $sweeps
# The small sizes that were timed (a filter may leave some out): a crossover's places.
| ([$runs[] | select(.sort == $baseline) | .n] | unique) as $baseline_sizes
| [$small[] | select(. as $n | $baseline_sizes | index($n))] as $small
# The benchmarks timed in every sweep, the forms whose quiet state is judged; a benchmark
# missing from some sweep has no band, and its times all count.
| ($runs | group_by([.type, .sort, .n])
   | map(select(length == ($sweeps | length)) | form(.[0].type; .[0].sort; .[0].n))) as $forms
| ([$sweeps[] as $w | first($runs[] | select(.sweep == $w) | .started)]) as $started
| (if ($forms | length) > 0 then
     [$sweeps[] as $w | [$forms[] as $f | $timed[at($f; $w)].ns]]
     | quiet_times($sweeps; $started)
   else [$sweeps[] | []] end) as $quiet_by_sweep
| ([range(0; $sweeps | length) as $i | range(0; $forms | length) as $j
    | {key: at($forms[$j]; $sweeps[$i]), value: $quiet_by_sweep[$i][$j]}] | from_entries) as $quiet
# A time that ran quiet, or null.
| def time($t; $s; $w; $n):
    at(form($t; $s; $n); $w) as $k | if $quiet[$k] == false then null else $timed[$k].ns end;
  def sizes($t; $s): [$runs[] | select(.type == $t and .sort == $s) | .n] | unique;
  # The fastest sort of a type at the common size, by its median over sweeps.
  def fastest($t):
    [$sorts[] as $s | [$sweeps[] as $w | time($t; $s; $w; $common) | select(. != null)]
     | select(length > 0) | {sort: $s, ns: median}] | min_by(.ns) | .sort;
  # The place of the crossover in each sweep where the sizes that fix it ran quiet: the
  # first quiet place from which the sort is faster at every quiet place above, where the
  # place before it ran quiet too (and was not faster); the last place, where it is not
  # faster there; the first, where it is faster throughout. A sweep whose crossover falls
  # next to a size that ran slow says nothing of it, and does not count.
  def crossover_places($t; $f):
    ($small | length) as $k
    | [$sweeps[] as $w
       | [$small[] as $n | [time($t; $f; $w; $n), time($t; $baseline; $w; $n)]
          | if .[0] != null and .[1] != null then .[0] < .[1] else null end] as $faster
       | ([range(0; $k) | select($faster[.] != null)]) as $known
       | select($known | length > 0)
       | ([$known[] as $i | select(all($known[] | select(. >= $i); $faster[.])) | $i] | first // $k) as $p
       | select(if $p == $k then $faster[$k - 1] != null
                elif $p == 0 then true
                else $faster[$p - 1] != null end)
       | $p];
{
  rules: {confidence: CONFIDENCE, common_n: $common, small_sizes: $small, baseline: $baseline},
  types: $types, sorts: $sorts, crossing_sorts: $crossing, sweeps: ($sweeps | length),
  quiet: {judged: ($quiet | length), set_aside: ([$quiet[] | select(. == false)] | length),
          share_set_aside: (if ($quiet | length) > 0
                            then ([$quiet[] | select(. == false)] | length) / ($quiet | length)
                            else 0 end)},
  cells: [$types[] as $t | fastest($t) as $best | $sorts[] as $s
    | sizes($t; $s) as $sizes
    | select($sizes | index($common))
    | [$sweeps[] as $w | time($t; $s; $w; $common) | select(. != null) / $common] as $per
    | [$sweeps[] as $w | [time($t; $s; $w; $common), time($t; $best; $w; $common)]
       | select(.[0] != null and .[1] != null) | .[0] / .[1]] as $relative
    | ($sizes | map(select(. >= $common))) as $fitted
    | [$sweeps[] as $w | [$fitted[] as $n | time($t; $s; $w; $n)] as $ns
       | select(($fitted | length) >= 2 and all($ns[]; . != null))
       | slope($fitted | map(log); $ns | map(log)) | select(. != null)] as $exponents
    | first($runs[] | select(.type == $t and .sort == $s and .n == $common)) as $counted
    | {type: $t, sort: $s, fastest: ($s == $best),
       per_element: (if ($per | length) > 0 then $per | median_interval else null end),
       relative: (if ($relative | length) > 0 then $relative | median_interval else null end),
       exponent: (if ($exponents | length) > 0 then $exponents | median_interval else null end),
       fitted: $fitted, comparisons: $counted.comparisons, moves: $counted.moves}],
  crossovers: [$types[] as $t | $crossing[] as $f
    | crossover_places($t; $f) as $places
    | select($places | length > 0)
    | ($places | median_interval) as $i
    | def size: if . == null then null
                elif . >= ($small | length) then "above"
                elif . == floor then $small[.]
                else ($small[floor] + $small[floor + 1]) / 2 end;
      {type: $t, sort: $f, sweeps: ($places | length), places: $places,
       median: ($i.median | size), interval: (if $i.interval then $i.interval | map(size) else null end),
       sure: $i.sure}]
}
