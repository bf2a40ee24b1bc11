# Reads a sortbench-scaling result and fits, for each series (one algorithm on one shape
# of input), the exponent k of time ~ n^k, with an interval for it.
#
# The result holds one or more sweeps: in each, every size of a series was timed once,
# close together in time, so that a slow phase of the machine touches all of them alike.
# Each run names its sweep ("sweep"; a run without one belongs to sweep 1); repetitions
# of a size within a sweep are reduced to their median.
#
# Each sweep's exponent is the least-squares slope of log(time) on log(n) over the sizes
# from FIT_FROM up, where the leading term dominates (below it, costs paid once per pass
# or per element, such as the mispredicted branch at the end of each insertion, weigh as
# much as the comparisons); a series with fewer than three such sizes is fitted over all
# of them. A slope is unchanged when a whole sweep runs slower by any factor, so a phase
# that covers a sweep costs nothing; one that starts or ends inside it bends that sweep
# alone. The series' exponent is the median over its sweeps, and its interval is the
# confidence interval of that median from the order statistics of the sweeps' exponents
# (scripts/lib/stats.jq, which says what it assumes).
#
# Every series' order of growth, as the run's label names it, predicts a range of
# exponents over the sizes fitted (expected below): a plain power of n its power, and an
# order with logarithms its local exponent there, the slope that a fit of exact
# n^a (ln n)^b times over those sizes would give. "its comparisons" names no textbook
# order: it predicts the slope of log(comparisons) on log(n) over the same sizes, from the
# comparisons counter that the first sweep records (comparisons_exponent). A label that
# names no known order, and a series held to its comparisons without a count at every
# size fitted, are errors, so that no order goes unchecked. The margin is the same for
# both kinds of order; docs/scaling.md says what it allows.
#
# A series is done once it has MIN_SWEEPS sweeps and its interval lies within TARGET of
# its exponent. Flags, for the table and for stderr:
#   wide       the interval reaches further than WIDE from the exponent, with the reason:
#              too few sweeps (fewer than MIN_SWEEPS), or a noisy host;
#   off_order  an exponent more than ORDER_MARGIN outside its order's range, with the
#              difference from the nearer end.
#
# The time of each size is the median over sweeps, with the same interval. An interval that
# cannot reach its confidence from so few sweeps is none (null, and lo and hi null).
#
# Output: {rules: {fit_from, confidence, min_sweeps, target, wide, order_margin},
# series: [{algorithm, shape, order, expected: [lo, hi], comparisons_exponent, sweeps,
# exponent, interval: [lo, hi], coverage,
# half_width, done, sweep_exponents, fit_from, fit_to, fit_points, flags: {wide,
# off_order}, series: [{n, ns, lo, hi, sweeps}]}]}, the series in the order the result's
# context gives (algorithms, shapes).

include "stats" {search: "../lib"};

def FIT_FROM: 4096;
def MIN_SWEEPS: 7;
def TARGET: 0.03;
def WIDE: 0.05;
def ORDER_MARGIN: 0.07;

def nanoseconds_per_unit: {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.];
def mean: add / length;
# Least-squares slope of ys on xs, or null when the xs do not vary.
def slope($xs; $ys):
  ($xs | mean) as $mx | ($ys | mean) as $my
  | ([range(0; $xs | length) | ($xs[.] - $mx) * ($ys[.] - $my)] | add) as $sxy
  | ([$xs[] | (. - $mx) * (. - $mx)] | add) as $sxx
  | if $sxx > 0 then $sxy / $sxx else null end;

# The local exponent of n^a (ln n)^b over the sizes: its least-squares slope on log-log axes.
def local_exponent($sizes; $a; $b):
  slope($sizes | map(log); $sizes | map($a * log + $b * (log | log)));

# The range of exponents that an order of growth, as sortbench-scaling labels its runs,
# predicts over the fitted sizes.
def expected($order; $sizes; $counted):
  if $order == "n" then [1, 1]
  elif $order == "n^1.5" then [1.5, 1.5]
  elif $order == "n²" then [2, 2]
  elif $order == "n log n" then local_exponent($sizes; 1; 1) as $e | [$e, $e]
  elif $order == "n log n to n (log n)²" then [local_exponent($sizes; 1; 1), local_exponent($sizes; 1; 2)]
  elif $order == "its comparisons" then
    if $counted == null then error("a series is held to its comparisons, but they were not counted at every size fitted")
    else [$counted, $counted] end
  else error("no known order of growth is labelled '\($order)'") end;

((.context.algorithms // "") | split(",")) as $algorithms
| ((.context.shapes // "") | split(",")) as $shapes
| [.benchmarks[] | select((.error_occurred | not) and .run_type != "aggregate")
   | (.run_name | split("/")) as $name
   | {algorithm: $name[0], shape: $name[1], n: ($name[2] | tonumber), sweep: (.sweep // 1),
      order: .label, ns: (.real_time * (.time_unit | nanoseconds_per_unit)),
      comparisons: .comparisons}]
| group_by([.algorithm, .shape])
| map(. as $runs
      | $runs[0] as $first
      # One time per sweep and size.
      | [group_by([.sweep, .n])[] | {sweep: .[0].sweep, n: .[0].n, ns: (map(.ns) | median)}]
        as $points
      | ($points | map(.n) | unique) as $sizes
      | ($sizes | map(select(. >= FIT_FROM))) as $window
      | (if ($window | length) >= 3 then $window else $sizes end) as $fitted
      | [$points | group_by(.sweep)[]
         | map(select(.n as $n | $fitted | index($n)))
         | select(length >= 2)
         | slope(map(.n | log); map(.ns | log))
         | select(. != null)] as $exponents
      | ($exponents | length) as $k
      | (if $k > 0 then $exponents | median_interval
         else {median: null, interval: null, coverage: null} end) as $interval
      | $interval.median as $exponent
      | (if $k > 0 then $interval | half_width else null end) as $half
      # The exponent of the comparisons counted on the fitted sizes, where every one of
      # them has its count.
      | ([$fitted[] as $n | first($runs[] | select(.n == $n and .comparisons != null) | .comparisons)]
         | if length == ($fitted | length) and all(. > 0) then slope($fitted | map(log); map(log))
           else null end) as $counted
      | (try expected($first.order; $fitted; $counted)
         catch error("\($first.algorithm)/\($first.shape): \(.)")) as $expected
      | {algorithm: $first.algorithm, shape: $first.shape, order: $first.order,
         expected: $expected, comparisons_exponent: $counted, sweeps: $k,
         exponent: $exponent, interval: $interval.interval,
         coverage: $interval.coverage, half_width: $half,
         done: ($k >= MIN_SWEEPS and $half != null and $half <= TARGET),
         sweep_exponents: $exponents,
         fit_from: $fitted[0], fit_to: ($fitted | last), fit_points: ($fitted | length),
         flags: {
           wide: (if $half == null or $half > WIDE
                  then {half_width: $half,
                        reason: (if $half == null then "too few sweeps for an interval"
                                 elif $k < MIN_SWEEPS then "too few sweeps" else "a noisy host" end)}
                  else null end),
           off_order: (if $exponent == null then null
                       elif $exponent < $expected[0] - ORDER_MARGIN
                       then {by: ($exponent - $expected[0])}
                       elif $exponent > $expected[1] + ORDER_MARGIN
                       then {by: ($exponent - $expected[1])}
                       else null end)
         },
         series: [$points | group_by(.n)[] | map(.ns) as $times
                  | ($times | median_interval) as $i
                  | {n: .[0].n, ns: $i.median, lo: ($i.interval // [null])[0],
                     hi: ($i.interval // [null, null])[1],
                     sweeps: ($times | length)}]})
| sort_by([(.algorithm as $a | $algorithms | index($a) // 99), .algorithm,
           (.shape as $s | $shapes | index($s) // 99), .shape])
| {rules: {fit_from: FIT_FROM, confidence: CONFIDENCE, min_sweeps: MIN_SWEEPS, target: TARGET,
           wide: WIDE, order_margin: ORDER_MARGIN},
   series: .}
