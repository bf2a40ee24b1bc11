# Reads Google Benchmark JSON from sortbench-scaling and fits, for each algorithm and
# shape, the exponent k of time ~ n^k: the least-squares slope of log(time) on log(n),
# over the median of the repetitions where the run has them (each run's own time where
# it has not). Also gives the last doubling ratio log2(T(n) / T(n / 2)) at the largest n.
#
# exponent is fitted over the sizes from fit_from up, where the leading term dominates:
# below it, costs paid once per pass or per element (a mispredicted branch at the end of
# each insertion or at each new minimum) still weigh as much as the comparisons.
# exponent_all is fitted over every size. A series with fewer than three sizes from
# fit_from up is fitted over every size for both.
# Output: [{algorithm, shape, points, fit_from, fit_to, fit_points, exponent, exponent_all,
#           last_doubling, series: [{n, ns}]}], fit_* naming the sizes the exponent was
#           fitted over.

def fit_from: 4096;

def nanoseconds_per_unit: {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.];

def mean: add / length;

# Least-squares slope of ys on xs.
def slope($xs; $ys):
  ($xs | mean) as $mx | ($ys | mean) as $my
  | ([range(0; $xs | length) | ($xs[.] - $mx) * ($ys[.] - $my)] | add) as $sxy
  | ([$xs[] | (. - $mx) * (. - $mx)] | add) as $sxx
  | if $sxx > 0 then $sxy / $sxx else null end;

def log2: log / (2 | log);

[.benchmarks[] | select(.error_occurred | not)] as $runs
| ($runs | any(.run_type == "aggregate" and .aggregate_name == "median")) as $has_medians
| [$runs[]
   | select(if $has_medians then .run_type == "aggregate" and .aggregate_name == "median"
            else .run_type == "iteration" end)
   | (.run_name | split("/")) as $name
   | {algorithm: $name[0], shape: $name[1], n: ($name[2] | tonumber),
      ns: (.real_time * (.time_unit | nanoseconds_per_unit))}]
| group_by([.algorithm, .shape])
| map(sort_by(.n)
      | . as $series
      | ($series | last) as $last
      | ($series | map(select(.n == $last.n / 2)) | first) as $half
      | ($series | map(select(.n >= fit_from))) as $window
      | (if ($window | length) >= 3 then $window else $series end) as $fitted
      | def exponent_of($points):
          if ($points | length) > 1 then slope($points | map(.n | log); $points | map(.ns | log)) else null end;
      {algorithm: $last.algorithm, shape: $last.shape, points: length,
         fit_from: $fitted[0].n, fit_to: ($fitted | last.n), fit_points: ($fitted | length),
         exponent: exponent_of($fitted),
         exponent_all: exponent_of($series),
         last_doubling: (if $half then ($last.ns / $half.ns | log2) else null end),
         series: map({n, ns})})
