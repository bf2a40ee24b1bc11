# The statistics of the scripts, in one place: quantiles of repeated measurements and their
# confidence intervals, a claim judged from an interval, two intervals compared, the quiet
# speed of a noisy host, ratios over processes as replicates, and the largest of a family.
# The scaling study (scripts/scaling/fit.jq), the types study (scripts/types/) and the
# compiler matrix (scripts/matrix/) include it; sortbench-bench computes the same in
# stats/order_statistics.cpp, which states the method in full, and
# tests/data/quantile_intervals.txt, quiet_times.txt, paired_ratios.txt and families.txt
# hold the cases on which the two must agree.
#
# The p-quantile of k values is read off the sorted values x(1) <= ... <= x(k) by linear
# interpolation at the position 1 + (k - 1) p, so the 0.5-quantile is the median. Its
# interval is distribution-free: [x(r), x(s)], r the largest rank with
# P(B < r) <= (1 - confidence) / 2 and s the smallest with P(B >= s) <= (1 - confidence) / 2,
# where B ~ Binomial(k, p) counts the values below the quantile; its coverage is
# P(r <= B < s) (for the median of k = 9: x(2) to x(8), 96 %). It assumes that the k values
# are independent draws from one distribution, and its coverage holds for a k fixed in
# advance, not for one chosen by looking at the intervals. When k is too small for the
# confidence, the interval reaches x(1) or x(k), and the coverage says how much it falls
# short (for the median at 90 %, below five values): such an interval is not sure, and the
# tools print none.

def CONFIDENCE: 0.90;

# The p-quantile of the numbers in the input (0 < p < 1).
def quantile($p):
  sort as $x | length as $k
  | (($k - 1) * $p) as $position | ($position | floor) as $below
  | if $below + 1 >= $k then $x[$below]
    else $x[$below] + ($position - $below) * ($x[$below + 1] - $x[$below]) end;

def median: quantile(0.5);

# [P(B < r) for r = 0 to k + 1], B ~ Binomial(k, p), summed term by term in logarithms as
# stats/order_statistics.cpp sums them.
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
# {median, interval: [lo, hi], coverage, count, sure}; an interval that cannot reach
# CONFIDENCE from so few numbers is no interval, and is null.
def median_interval:
  quantile_interval(0.5; CONFIDENCE) | (.coverage >= CONFIDENCE) as $sure
  | {median: .value, interval: (if $sure then .interval else null end), coverage, count, sure: $sure};

# How far the interval of a median_interval reaches from its median; null without one.
def half_width: if .interval == null then null
  else [.median - .interval[0], .interval[1] - .median] | max end;

# The verdict on the claim "the value is at most $limit", from the interval of a
# median_interval: "holds" when the whole interval is within the limit, "fails" when the
# whole interval is beyond it, and "undecided" when it straddles the limit.
def verdict_at_most($limit):
  if .interval == null then "undecided"
  elif .interval[1] <= $limit then "holds"
  elif .interval[0] > $limit then "fails"
  else "undecided" end;

# Two intervals ([lo, hi]) compared. Intervals apart show a difference; overlapping ones
# show none, which is not the same as showing that there is none; and where either is
# missing, nothing is shown. With many pairs compared at once, some are apart by chance
# alone, so a comparison names how many it made.
def apart($a; $b): $a != null and $b != null and ($a[1] < $b[0] or $b[1] < $a[0]);
def comparison_words($a; $b):
  if $a == null or $b == null then "too few for an interval: no comparison"
  elif apart($a; $b) then "intervals apart: a difference"
  else "intervals overlap: no difference shown" end;

# The confidence at which each of $m intervals is taken so that all $m cover together with
# CONFIDENCE (Bonferroni).
def family_confidence($m): 1 - (1 - CONFIDENCE) / $m;

# The quiet speed of a noisy host, as stats/order_statistics.h defines it: interference
# from outside a process only adds time, and on a shared machine it comes in phases of
# seconds to minutes that slow some loops by up to about twice and leave others alone.
# Each form's quiet band is read off its own times, in the order their rounds ran: its
# width is max(ROUND_BAND, SPREAD_BANDS × spread), the spread being NORMAL_MAD_SCALE times
# the median of the absolute differences of the logarithms of consecutive times, over the
# square root of 2 (phases last many rounds, so their edges are outliers to that median);
# its level is the median of the times from the anchor up to two widths above it, the anchor
# being the lowest time with MODE_ROUNDS times (itself among them) within a width above it
# (or the lowest time, where there is none). A time is slow more than a width above the
# level.
def MODE_ROUNDS: 3;
def ROUND_BAND: 0.05;
def SPREAD_BANDS: 4;
def NORMAL_MAD_SCALE: 1.4826;

# The form's quiet band, {level, width}; the input holds the form's times, in the order
# their rounds ran.
def quiet_band:
  . as $times
  | (if length < 2 then 0
     else NORMAL_MAD_SCALE * ([range(1; length) | ($times[.] | log) - ($times[. - 1] | log) | fabs]
                              | median) / (2 | sqrt) end) as $spread
  | ([ROUND_BAND, SPREAD_BANDS * $spread] | max) as $width
  | (sort as $x | ([MODE_ROUNDS, length] | min) as $k
     | first(range(0; length - $k + 1) | select($x[. + $k - 1] <= $x[.] * (1 + $width)) | $x[.])
       // $x[0]) as $anchor
  | {level: ([$times[] | select(. >= $anchor and . <= $anchor * (1 + 2 * $width))] | median),
     width: $width};

# Input: the rounds in the order they ran, each an array of the forms' times in the same
# order (every form timed in every round). Output: per round, per form, whether the time
# lies more than $widths band widths above the form's level.
def above($widths):
  . as $rounds
  | [range(0; $rounds[0] | length) as $f
     | [$rounds[][$f]] | quiet_band | .level * (1 + $widths * .width)] as $limits
  | [$rounds[] | [to_entries[] | .value > $limits[.key]]];

# Per round, per form, whether the time lies above the form's band.
def slow_times: above(1);

# Per round, per form, whether the time lies more than GROSS_WIDTHS band widths above the
# form's level: further than noise reaches, so setting it aside chooses no round by its
# noise, while a slowdown of the host however short is set aside.
def GROSS_WIDTHS: 3;
def gross_times: above(GROSS_WIDTHS);

# The same input, $process: per round, its process, and $at: per round, when it started
# (seconds, on any one clock). Output: per round, per form, whether the form ran quiet in
# that round, as judged by its times in the nearest rounds before and after it that ran in
# other processes, both within its band. A phase lasts many rounds, so those neighbours
# share the round's state, while neither their noise nor their process's layout is the
# round's: which times count is never decided by what the times that then count happened
# to be. A neighbour that started more than NEIGHBOUR_SECONDS from the round judges it only
# where no neighbour is nearer; a round with no neighbour at all counts as quiet. A time
# that is gross (gross_times) never counts.
def NEIGHBOUR_SECONDS: 20;
def quiet_times($process; $at):
  slow_times as $slow | gross_times as $gross | ($slow | length) as $n
  | [range(0; $n) as $r
     | (last(range(0; $r) | select($process[.] != $process[$r])) // null) as $before
     | (first(range($r + 1; $n) | select($process[.] != $process[$r])) // null) as $after
     | ($before != null and $at[$r] - $at[$before] <= NEIGHBOUR_SECONDS) as $near_before
     | ($after != null and $at[$after] - $at[$r] <= NEIGHBOUR_SECONDS) as $near_after
     | (if $near_before or $near_after then [$near_before, $near_after]
        else [$before != null, $after != null] end) as [$use_before, $use_after]
     | [range(0; $slow[0] | length) as $f
        | (($use_before and $slow[$before][$f]) or ($use_after and $slow[$after][$f])
           or $gross[$r][$f]) | not]];

# A median over processes, the replicates: input [{process, value}], the rounds that count.
# Each process's median of its rounds: {medians, rounds}.
def process_medians:
  {medians: [group_by(.process)[] | map(.value) | median], rounds: length};

# The median of the processes' medians (process_medians) with its interval at $confidence:
# {value, interval, coverage, rounds, processes, sure}, sure when the interval reaches its
# confidence; an interval that does not is no interval, and is null. With no round, value
# is null too.
def estimate($confidence):
  if .rounds == 0 then {value: null, interval: null, coverage: 0, rounds: 0, processes: 0, sure: false}
  else .rounds as $rounds
    | .medians | quantile_interval(0.5; $confidence)
    | (.coverage >= $confidence) as $sure
    | {value, interval: (if $sure then .interval else null end), coverage, rounds: $rounds,
       processes: .count, sure: $sure}
  end;

def process_median($confidence): process_medians | estimate($confidence);

# The processes' medians of form $a's time over form $b's, paired in the rounds where both
# ran quiet. Input: {rounds, quiet (quiet_times of the rounds), process: [per round]}.
def paired_medians($a; $b):
  . as $d
  | [range(0; $d.rounds | length) as $r | select($d.quiet[$r][$a] and $d.quiet[$r][$b])
     | {process: $d.process[$r], value: ($d.rounds[$r][$a] / $d.rounds[$r][$b])}]
  | process_medians;

# The same as an estimate at $confidence.
def paired_ratio($a; $b; $confidence): paired_medians($a; $b) | estimate($confidence);

# The larger of an estimated ratio and its inverse (the slower of two forms over the
# faster), with the image of the ratio's interval, which reaches down to 1 when it holds 1.
def slower_over_faster:
  if .value == null then .
  elif .interval == null then .value = ([.value, 1 / .value] | max)
  else .interval as [$lo, $hi]
    | .value = ([.value, 1 / .value] | max)
    | if $hi < 1 then .interval = [1 / $hi, 1 / $lo]
      elif $lo <= 1 then .interval = [1, ([$hi, 1 / $lo] | max)]
      else . end
  end;

# The largest of a family of estimates, each taken at family_confidence(their number): the
# largest value and the interval [largest lo, largest hi], which covers the largest true
# value whenever every member's interval covers its own, so with CONFIDENCE at least.
# {value, interval, member (the index of the largest), of, sure}; sure, and with an
# interval, when every member is; no value when a member has none.
def largest_of:
  length as $m
  | if any(.[]; .value == null) then
      {value: null, interval: null, member: (map(.value == null) | index(true)), of: $m, sure: false}
    else
      all(.[]; .sure) as $sure
      | {value: (map(.value) | max),
         interval: (if $sure then [(map(.interval[0]) | max), (map(.interval[1]) | max)] else null end),
         member: (map(.value) as $v | ($v | max) as $x | [range(0; $m) | select($v[.] == $x)][0]),
         of: $m, sure: $sure}
    end;
