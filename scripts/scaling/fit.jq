# Reads Google Benchmark JSON from sortbench-scaling and fits, for each algorithm and
# shape, the exponent k of time ~ n^k: the least-squares slope of log(time) on log(n).
#
# The time of a point is its fastest repetition. The work is deterministic and runs on
# one core, so interference from the machine can only add time, and the fastest
# repetition is the least disturbed one; a median still holds a slow phase whenever it
# covers half the repetitions. Without a "min" aggregate the median is used, and without
# repetitions each run's own time.
#
# The exponent is fitted over the sizes from FIT_FROM up, where the leading term
# dominates (below it, costs paid once per pass or per element, such as the mispredicted
# branch at the end of each insertion, weigh as much as the comparisons); a series with
# fewer than three such sizes is fitted over all of them. Then, while more than three
# points remain, the point farthest from the line is left out if it strays by more than
# LINE_TOLERANCE, and the line is fitted again.
#
# Flags, for the table and for stderr:
#   off_line   the points left out, with how far they strayed;
#   noisy      fitted points whose second-fastest repetition is more than SPREAD_LIMIT
#              above the fastest, so that no second run confirms their time;
#   off_order  an exponent more than ORDER_MARGIN from the textbook's n or n², with the
#              difference.
#
# Output, in the context's order: [{algorithm, shape, points, fit_from, fit_to, fit_points,
#           exponent, exponent_all, last_doubling, order, flags: {off_line, noisy, off_order},
#           series: [{n, ns, spread}]}].

def FIT_FROM: 4096;
def LINE_TOLERANCE: 0.15;
def SPREAD_LIMIT: 0.10;
def ORDER_MARGIN: 0.07;

def nanoseconds_per_unit: {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.];
def mean: add / length;
def log2: log / (2 | log);

# Least-squares line of ys on xs: {slope, intercept}.
def line($xs; $ys):
  ($xs | mean) as $mx | ($ys | mean) as $my
  | ([range(0; $xs | length) | ($xs[.] - $mx) * ($ys[.] - $my)] | add) as $sxy
  | ([$xs[] | (. - $mx) * (. - $mx)] | add) as $sxx
  | if $sxx > 0 then {slope: ($sxy / $sxx), intercept: ($my - $sxy / $sxx * $mx)} else null end;

def line_of($points): line($points | map(.n | log); $points | map(.ns | log));

# How far a point lies from a line, as a ratio of times less one (+0.2: 20 % slower).
def deviation($fit): (.ns | log) - ($fit.intercept + $fit.slope * (.n | log)) | exp - 1;

# A textbook order of growth, as sortbench-scaling labels each run, and its exponent where
# it is a plain power of n.
def textbook($name): {name: $name, power: {"n": 1, "n²": 2}[$name // ""]};

# Leaves out the farthest point while it strays beyond the tolerance and more than three
# points remain. Input and output: {kept, left_out}; each point left out then carries its
# deviation from the final line.
def trim:
  def step:
    line_of(.kept) as $fit
    | if (.kept | length) <= 3 or $fit == null then .
      else (.kept | max_by(deviation($fit) | fabs)) as $worst
      | if ($worst | deviation($fit) | fabs) <= LINE_TOLERANCE then .
        else {kept: (.kept | map(select(.n != $worst.n))), left_out: (.left_out + [$worst])}
        | step end end;
  step
  | line_of(.kept) as $fit
  | .left_out |= map({n, deviation: deviation($fit)});

# The order of algorithms and shapes that sortbench-scaling gives in its context; series
# it does not name follow in name order.
((.context.algorithms // "") | split(",")) as $algorithms
| ((.context.shapes // "") | split(",")) as $shapes
| [.benchmarks[] | select(.error_occurred | not)] as $runs
| ($runs | any(.run_type == "aggregate" and .aggregate_name == "min")) as $has_min
| ($runs | any(.run_type == "aggregate" and .aggregate_name == "median")) as $has_median
| ($runs | map(select(.run_type == "aggregate" and .aggregate_name == "second_min"))
  | map({(.run_name): (.real_time * (.time_unit | nanoseconds_per_unit))}) | add // {})
  as $second
| [$runs[]
   | select(if $has_min then .run_type == "aggregate" and .aggregate_name == "min"
            elif $has_median then .run_type == "aggregate" and .aggregate_name == "median"
            else .run_type == "iteration" end)
   | (.run_name | split("/")) as $name
   | (.real_time * (.time_unit | nanoseconds_per_unit)) as $ns
   | {algorithm: $name[0], shape: $name[1], n: ($name[2] | tonumber), ns: $ns, order: .label,
      spread: (if $second[.run_name] then $second[.run_name] / $ns - 1 else null end)}]
| group_by([.algorithm, .shape])
| map(sort_by(.n)
      | . as $series
      | ($series | last) as $last
      | ($series | map(select(.n == $last.n / 2)) | first) as $half
      | ($series | map(select(.n >= FIT_FROM))) as $window
      | ({kept: (if ($window | length) >= 3 then $window else $series end), left_out: []}
         | trim) as $fitted
      | textbook($last.order) as $order
      | (line_of($fitted.kept).slope) as $exponent
      | {algorithm: $last.algorithm, shape: $last.shape, points: length,
         fit_from: $fitted.kept[0].n, fit_to: ($fitted.kept | last.n),
         fit_points: ($fitted.kept | length),
         exponent: $exponent,
         exponent_all: (line_of($series).slope),
         last_doubling: (if $half then ($last.ns / $half.ns | log2) else null end),
         order: $order.name,
         flags: {
           off_line: $fitted.left_out,
           noisy: [$fitted.kept[] | select(.spread != null and .spread > SPREAD_LIMIT)
                   | {n, spread}],
           off_order: (if $order.power != null and $exponent != null
                          and (($exponent - $order.power) | fabs) > ORDER_MARGIN
                       then {power: $order.power, by: ($exponent - $order.power)} else null end)
         },
         series: map({n, ns, spread})})
| sort_by([(.algorithm as $a | $algorithms | index($a) // 99), .algorithm,
           (.shape as $s | $shapes | index($s) // 99), .shape])
