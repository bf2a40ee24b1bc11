# Adds the figures of the matrix, and the verdicts on its claims, to the output of
# collect.jq (and may be run again on its own output).
#
# Every build and form of a sort is timed once per round, in a shuffled order, in one
# process. Only the rounds that ran at the host's quiet speed count (quiet_rounds,
# scripts/lib/stats.jq): the host's slow phases slow some forms and not others, so they
# would move every ratio with the share of the run they took. A ratio of two forms is the
# median of their times' ratios over the quiet rounds, each a pair timed in the same round,
# with its interval at CONFIDENCE.
#
# A claim is a family of m such ratios, each within a limit. It holds when every ratio's
# interval lies within the limit: each of those intervals must, so none needs widening. It
# fails when some ratio's interval lies wholly beyond the limit at the confidence
# 1 - (1 - CONFIDENCE) / m (Bonferroni, corrected), so that among m ratios one beyond by
# chance alone does not fail it. Otherwise, and whenever the rounds are too few for an
# interval to reach its confidence, it is undecided.
#   host        per sort, the rounds, how many ran quiet, and the share that ran slow;
#   times       each build's time of each form (ms): the median of the quiet rounds, and
#               of the slow rounds where there were any, with their intervals;
#   figures     per sort, under each compiler:
#                 to_best_plain  its tuned time over each plain build's, every compiler's
#                                at -O2 and at the build type's flags: the largest of
#                                these ratios, and the build it is against (against);
#                 to_own_plain   the same over the compiler's own two plain forms;
#               and once per sort:
#                 spread         every pair of compilers' tuned times, the slower over the
#                                faster: the largest, its slower compiler (slower) and the
#                                faster (against);
#               each claim with its verdict, judged on every ratio of its family, and the
#               largest ratio's corrected interval; family holds every ratio, by what it
#               divides by;
#   claims      the claims that failed, or are undecided;
#   settled     whether every claim is decided and narrow (its interval within PRECISION
#               of its figure), after at least MIN_ROUNDS quiet rounds of every sort;
#               unsettled names the other claims, and unsettled_sorts their sorts.

include "stats" {search: "../lib"};

# The promise of the tuned and the portable forms, as limits on the figures: every sort
# runs within RATIO_LIMIT of every plain build, and no compiler's tuned (or portable) sort
# is slower or faster than another's by more than SPREAD_LIMIT.
def RATIO_LIMIT: 1.05;
def SPREAD_LIMIT: {"tuned": 1.10, "portable": 1.15};
def MIN_ROUNDS: 7;
def PRECISION: 0.02;

# The median of the ratios in the input with its interval, and the interval corrected for
# a family of $m ratios; null for no ratio.
def ratio_summary($m):
  if length == 0 then null
  else quantile_interval(0.5; CONFIDENCE) as $q
    | quantile_interval(0.5; 1 - (1 - CONFIDENCE) / $m) as $c
    | {median: $q.value, interval: $q.interval, coverage: $q.coverage, count: $q.count,
       corrected: {interval: $c.interval, coverage: $c.coverage, comparisons: $m}} end;
def inverse: [1 / .[1], 1 / .[0]];
# The slower over the faster: a ratio below 1 turned over, with its intervals.
def turned: if .median >= 1 then .
  else .median = 1 / .median | .interval |= inverse | .corrected.interval |= inverse end;
# Verdicts on a family of ratios: every ratio at most $limit, or every ratio within
# [1 / $limit, $limit]. An interval decides only when it covers its median with the
# confidence it is taken at: from too few rounds even the widest one cannot, and the claim
# stays undecided.
def sure: .coverage >= CONFIDENCE;
def sure_corrected: .corrected.coverage >= 1 - (1 - CONFIDENCE) / .corrected.comparisons;
def verdict_at_most($limit):
  if length > 0 and all(.[]; sure and .interval[1] <= $limit) then "holds"
  elif any(.[]; sure_corrected and .corrected.interval[0] > $limit) then "fails"
  else "undecided" end;
def verdict_within($limit):
  if length > 0 and all(.[]; sure and .interval[0] >= 1 / $limit and .interval[1] <= $limit)
  then "holds"
  elif any(.[]; sure_corrected
                and (.corrected.interval[0] > $limit or .corrected.interval[1] < 1 / $limit))
  then "fails"
  else "undecided" end;
def named: "\(.sort) \(.figure)" + (if .compiler then " \(.compiler)" else "" end);
# Every ratio of a family, by what it divides by, for the comparison of two matrices.
def members: map({against, slower, median, interval} | with_entries(select(.value != null)));

del(.rules, .host, .times, .figures, .claims, .settled, .unsettled, .unsettled_sorts)
| . as $m
| ($m.forms // "tuned") as $forms
| {ratio: RATIO_LIMIT, spread: SPREAD_LIMIT[$forms]} as $limits
| [$m.compilers[] as $c | ("tuned", $m.plain_forms[]) as $f | {compiler: $c, form: $f}] as $keys
| ($keys | length) as $width
| ($keys | to_entries | map({key: "\(.value.compiler)/\(.value.form)", value: .key}) | from_entries)
  as $index
| def key_index($c; $f): $index["\($c)/\($f)"];
  # Per sort: the times of every round, in $keys order, and which rounds ran quiet.
  ([$m.sorts[] as $s
    | [$m.rounds[] | select(.sort == $s) | .ms as $ms | [$keys[] | $ms[.compiler][.form]]]
    | select(length > 0)
    | quiet_rounds as $q
    | {key: $s, value: {all: ., quiet: [range(0; length) as $i | select($q.quiet[$i]) | .[$i]],
                       slow: [range(0; length) as $i | select($q.quiet[$i] | not) | .[$i]]}}]
   | from_entries) as $by
| def ratios($s; $i; $j): [$by[$s].quiet[] | .[$i] / .[$j]];
  def pair($s; $i; $j; $m): ratios($s; $i; $j) | ratio_summary($m);
  .rules = {confidence: CONFIDENCE, min_rounds: MIN_ROUNDS, precision: PRECISION,
            limits: $limits, round_band: ROUND_BAND}
| .host = [$m.sorts[] as $s | $by[$s] | select(. != null)
           | {sort: $s, rounds: (.all | length), quiet: (.quiet | length),
              slow_share: ((.slow | length) / (.all | length))}]
| .times = [$m.sorts[] as $s | $by[$s] | select(. != null) as $d
            | range(0; $width) as $i
            | $keys[$i] + {sort: $s,
                quiet: ([$d.quiet[][$i]] | if length > 0 then median_interval else null end),
                slow: ([$d.slow[][$i]] | if length > 0 then median_interval else null end)}]
| .figures = [$m.sorts[] as $s | select($by[$s] != null)
   | ($m.compilers[] as $c
      | key_index($c; "tuned") as $t
      # Against every plain build of every compiler.
      | ([$m.compilers[] as $p | $m.plain_forms[] as $f | key_index($p; $f) as $j
          | pair($s; $t; $j; ($m.compilers | length) * ($m.plain_forms | length))
          | select(. != null) | . + {against: {compiler: $p, form: $f}}]
         | select(length > 0)
         | (max_by(.median) + {sort: $s, figure: "to_best_plain", compiler: $c,
                               comparisons: length, family: members, limit: $limits.ratio,
                               verdict: verdict_at_most($limits.ratio)})),
        # Against the compiler's own plain forms, which carries no claim.
        ([$m.plain_forms[] as $f | key_index($c; $f) as $j
          | pair($s; $t; $j; $m.plain_forms | length)
          | select(. != null) | . + {against: {compiler: $c, form: $f}}]
         | select(length > 0)
         | (max_by(.median) + {sort: $s, figure: "to_own_plain", compiler: $c,
                               comparisons: length, family: members} | del(.corrected)))),
     (($m.compilers | length) as $n
      | [range(0; $n) as $i | range($i + 1; $n) as $j
         | $m.compilers[$i] as $a | $m.compilers[$j] as $b
         | pair($s; key_index($b; "tuned"); key_index($a; "tuned"); $n * ($n - 1) / 2)
         | select(. != null)
         | if .median >= 1 then . + {slower: $b, against: {compiler: $a, form: "tuned"}}
           else turned + {slower: $a, against: {compiler: $b, form: "tuned"}} end]
      | select(length > 0)
      | (max_by(.median) + {sort: $s, figure: "spread", compiler: null, comparisons: length,
                            family: members, limit: $limits.spread, verdict: verdict_within($limits.spread)}))]
| .figures |= map(if .verdict then . + {narrow: (half_width <= PRECISION * .median)} else . end)
| .claims = {failed: [.figures[] | select(.verdict == "fails") | named],
             undecided: [.figures[] | select(.verdict == "undecided") | named]}
| .unsettled = [.figures[] | select(.verdict and ((.narrow | not) or .verdict == "undecided")) | named]
| . as $f
| .unsettled_sorts = ([.host[] | .sort as $s
                       | select(.quiet < MIN_ROUNDS
                                or any($f.figures[]; .sort == $s and .verdict
                                       and ((.narrow | not) or .verdict == "undecided")))
                       | $s])
| .settled = ((.unsettled_sorts | length) == 0 and (.host | length) == ($m.sorts | length))
