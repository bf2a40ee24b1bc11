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
# distribution-free confidence interval of that median from the order statistics of the
# sweeps' exponents: [x(r), x(k + 1 - r)] of k sorted exponents, with the largest r whose
# coverage, 1 - 2 P(Binomial(k, 1/2) < r), is at least CONFIDENCE (for k = 9: x(2) to
# x(8), 96 %). With fewer than five sweeps even [min, max] covers less than that; the
# coverage is given.
#
# A series is done once it has MIN_SWEEPS sweeps and its interval lies within TARGET of
# its exponent. Flags, for the table and for stderr:
#   wide       the interval reaches further than WIDE from the exponent, with the reason:
#              too few sweeps (fewer than MIN_SWEEPS), or a noisy host;
#   off_order  an exponent more than ORDER_MARGIN from the textbook's n or n², with the
#              difference.
#
# The time of each size is the median over sweeps, with the same interval.
#
# Output: {rules: {fit_from, confidence, min_sweeps, target, wide, order_margin},
# series: [{algorithm, shape, order, sweeps, exponent, interval: [lo, hi], coverage,
# half_width, done, sweep_exponents, fit_from, fit_to, fit_points, flags: {wide,
# off_order}, series: [{n, ns, lo, hi, sweeps}]}]}, the series in the order the result's
# context gives (algorithms, shapes).

def FIT_FROM: 4096;
def CONFIDENCE: 0.90;
def MIN_SWEEPS: 7;
def TARGET: 0.03;
def WIDE: 0.05;
def ORDER_MARGIN: 0.07;

def nanoseconds_per_unit: {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.];
def mean: add / length;
def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                   else (.[length / 2 - 1] + .[length / 2]) / 2 end;

# Least-squares slope of ys on xs, or null when the xs do not vary.
def slope($xs; $ys):
  ($xs | mean) as $mx | ($ys | mean) as $my
  | ([range(0; $xs | length) | ($xs[.] - $mx) * ($ys[.] - $my)] | add) as $sxy
  | ([$xs[] | (. - $mx) * (. - $mx)] | add) as $sxx
  | if $sxx > 0 then $sxy / $sxx else null end;

# P(Binomial(k, 1/2) < r).
def below($k; $r):
  reduce range(0; $r) as $i ({term: 1, sum: 0};
    .sum += .term | .term = .term * ($k - $i) / ($i + 1))
  | .sum / pow(2; $k);

# The interval of the median of the numbers in the input: {lo, hi, coverage}.
def median_interval:
  sort as $x | length as $k
  | ([range(1; ($k + 1) / 2 | floor + 1) | select(1 - 2 * below($k; .) >= CONFIDENCE)] | max // 1)
    as $r
  | {lo: $x[$r - 1], hi: $x[$k - $r], coverage: (1 - 2 * below($k; $r))};

# A textbook order of growth, as sortbench-scaling labels each run, and its exponent where
# it is a plain power of n.
def power_of: {"n": 1, "n²": 2}[. // ""];

((.context.algorithms // "") | split(",")) as $algorithms
| ((.context.shapes // "") | split(",")) as $shapes
| [.benchmarks[] | select((.error_occurred | not) and .run_type != "aggregate")
   | (.run_name | split("/")) as $name
   | {algorithm: $name[0], shape: $name[1], n: ($name[2] | tonumber), sweep: (.sweep // 1),
      order: .label, ns: (.real_time * (.time_unit | nanoseconds_per_unit))}]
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
      | (if $k > 0 then $exponents | median else null end) as $exponent
      | (if $k > 0 then $exponents | median_interval else {lo: null, hi: null, coverage: null} end)
        as $interval
      | (if $k > 0 then [$exponent - $interval.lo, $interval.hi - $exponent] | max else null end)
        as $half
      | ($first.order | power_of) as $power
      | {algorithm: $first.algorithm, shape: $first.shape, order: $first.order, sweeps: $k,
         exponent: $exponent, interval: [$interval.lo, $interval.hi],
         coverage: $interval.coverage, half_width: $half,
         done: ($k >= MIN_SWEEPS and $half != null and $half <= TARGET),
         sweep_exponents: $exponents,
         fit_from: $fitted[0], fit_to: ($fitted | last), fit_points: ($fitted | length),
         flags: {
           wide: (if $half == null or $half > WIDE
                  then {half_width: $half,
                        reason: (if $k < MIN_SWEEPS then "too few sweeps" else "a noisy host" end)}
                  else null end),
           off_order: (if $power != null and $exponent != null
                          and (($exponent - $power) | fabs) > ORDER_MARGIN
                       then {power: $power, by: ($exponent - $power)} else null end)
         },
         series: [$points | group_by(.n)[] | map(.ns) as $times
                  | ($times | median_interval) as $i
                  | {n: .[0].n, ns: ($times | median), lo: $i.lo, hi: $i.hi,
                     sweeps: ($times | length)}]})
| sort_by([(.algorithm as $a | $algorithms | index($a) // 99), .algorithm,
           (.shape as $s | $shapes | index($s) // 99), .shape])
| {rules: {fit_from: FIT_FROM, confidence: CONFIDENCE, min_sweeps: MIN_SWEEPS, target: TARGET,
           wide: WIDE, order_margin: ORDER_MARGIN},
   series: .}
