# The statistics of the scripts, in one place: quantiles of repeated measurements and their
# confidence intervals, a claim judged from an interval, two intervals compared, and the
# quiet speed of a noisy host. The scaling study (scripts/scaling/fit.jq) and the compiler
# matrix (scripts/matrix/) include it; sortbench-bench computes the same in
# benchmark/order_statistics.cpp, and tests/data/quantile_intervals.txt holds the cases on
# which the two must agree.
#
# The p-quantile of k values is read off the sorted values x(1) <= ... <= x(k) by linear
# interpolation at the position 1 + (k - 1) p, so the 0.5-quantile is the median. Its
# interval is distribution-free: [x(r), x(s)], r the largest rank with
# P(B < r) <= (1 - confidence) / 2 and s the smallest with P(B >= s) <= (1 - confidence) / 2,
# where B ~ Binomial(k, p) counts the values below the quantile; its coverage is
# P(r <= B < s) (for the median of k = 9: x(2) to x(8), 96 %). It assumes that the k values
# are independent draws from one distribution, and its coverage is exact for a k fixed in
# advance. A rule that stops measuring once the interval is narrow stops at a moment when
# it happens to be narrow, so under such a rule the true coverage is somewhat below the
# stated one. When k is too small for the confidence, the interval reaches x(1) or x(k),
# and the coverage says how much it falls short (for the median, below five values).

def CONFIDENCE: 0.90;

# The p-quantile of the numbers in the input (0 < p < 1).
def quantile($p):
  sort as $x | length as $k
  | (($k - 1) * $p) as $position | ($position | floor) as $below
  | if $below + 1 >= $k then $x[$below]
    else $x[$below] + ($position - $below) * ($x[$below + 1] - $x[$below]) end;

def median: quantile(0.5);

# [P(B < r) for r = 0 to k + 1], B ~ Binomial(k, p), summed term by term in logarithms as
# benchmark/order_statistics.cpp sums them.
def binomial_below($k; $p):
  (($p | log) - (1 - $p | log)) as $log_odds
  | reduce range(0; $k + 1) as $i ({log_term: ($k * (1 - $p | log)), below: [0]};
      .below += [.below[-1] + (.log_term | exp)]
      | .log_term += (($k - $i) | log) - (($i + 1) | log) + $log_odds)
  | .below;

# The p-quantile of the numbers in the input and its interval at the given confidence:
# {value, interval: [lo, hi], coverage, count}.
def quantile_interval($p; $confidence):
  sort as $x | length as $k
  | ((1 - $confidence) / 2) as $tail
  | binomial_below($k; $p) as $below
  | ([range(1; $k + 1) | select($below[.] <= $tail)] | max // 1) as $r
  | ([range($r; $k + 1) | select(1 - $below[.] <= $tail)] | min // $k) as $s
  | {value: ($x | quantile($p)), interval: [$x[$r - 1], $x[$s - 1]],
     coverage: ($below[$s] - $below[$r]), count: $k};

# The median of the numbers in the input and its interval:
# {median, interval: [lo, hi], coverage, count}.
def median_interval:
  quantile_interval(0.5; CONFIDENCE) | {median: .value, interval, coverage, count};

# How far the interval of a median_interval reaches from its median.
def half_width: [.median - .interval[0], .interval[1] - .median] | max;

# The verdict on the claim "the value is at most $limit", from the interval of a
# median_interval: "holds" when the whole interval is within the limit, "fails" when the
# whole interval is beyond it, and "undecided" when it straddles the limit.
def verdict_at_most($limit):
  if .interval[1] <= $limit then "holds"
  elif .interval[0] > $limit then "fails"
  else "undecided" end;

# Two intervals ([lo, hi]) compared. Intervals apart show a difference; overlapping ones
# show none, which is not the same as showing that there is none. With many pairs compared
# at once, some are apart by chance alone, so a comparison names how many it made.
def apart($a; $b): $a[1] < $b[0] or $b[1] < $a[0];
def comparison_words($a; $b):
  if apart($a; $b) then "intervals apart: a difference" else "intervals overlap: no difference shown" end;

# The quiet speed of a noisy host. Interference from outside a process only adds time, and
# on a shared machine it comes in phases of seconds to minutes that slow some loops by up
# to twice and leave others alone, so no ratio of two times taken in a slow phase is the
# ratio of the loops' own speeds. A round times a set of forms once each, back to back; in
# a round that ran at the host's quiet speed every form ran at its own quiet speed. A
# round's slowness is the geometric mean of its times, each over its form's median: a
# phase that slows a share of the forms raises it by that share of their slowing, while
# one slow call among many raises it little. The quiet rounds are the lowest mode of the
# slowness: the rounds within ROUND_BAND of the median of those within ROUND_BAND of the
# quietest round. So a figure taken from the quiet rounds converges to the forms' quiet
# speeds whatever share of the rounds ran slow, as long as a few rounds ran quiet; and a
# phase that slows only a few forms of many escapes it, but shows in those forms' times.
# benchmark/order_statistics.cpp classifies rounds in the same way.
def ROUND_BAND: 0.05;

# Input: the rounds, each an array of the forms' times in the same order (every form timed
# in every round). Output: {slowness: [per round], quiet: [per round, true or false]}.
def quiet_rounds:
  . as $rounds
  | [range(0; $rounds[0] | length) as $f | [$rounds[][$f]] | median] as $typical
  | [$rounds[] | [to_entries[] | .value / $typical[.key] | log] | add / length | exp] as $slowness
  | ($slowness | min * (1 + ROUND_BAND)) as $near_quietest
  | ([$slowness[] | select(. <= $near_quietest)] | median * (1 + ROUND_BAND)) as $limit
  | {slowness: $slowness, quiet: ($slowness | map(. <= $limit))};
