# Adds the figures of the matrix, and the verdicts on its claims, to the output of
# collect.jq (and may be run again on its own output).
#
# Every build and form of a sort is timed once per round, in a shuffled order, in a process
# of its own: the process is the replicate. A form's time in a round counts when the form
# ran at the host's quiet speed, as judged by its times in the rounds of the processes
# before and after (quiet_times, scripts/lib/stats.jq), never by the round's own times. A
# ratio of two forms is the median over the processes of their paired ratios, each taken
# in one round where both forms count (paired_ratio), with its interval.
#
# A figure is the largest ratio of a family of m (largest_of): the largest median, and an
# interval that covers the largest true ratio with CONFIDENCE, its members' intervals
# taken at the confidence of the family (Bonferroni); where too few rounds count for that,
# the figure has no interval. A claim is that every ratio of the family is within a limit.
# It holds when every ratio's own interval at CONFIDENCE lies within the limit: were one
# ratio beyond it, its interval would lie within the limit with at most half of
# 1 - CONFIDENCE, so none needs widening, and a claim can hold on rounds too few for the
# figure's interval. It fails when one ratio's interval taken for the family lies wholly
# beyond the limit, so that one of m ratios beyond it by chance does not fail it. It is
# undecided otherwise.
#   host        per sort, the rounds and processes, and the share of the forms' times set
#               aside as slow;
#   times       each build's time of each form (ms): the median of the rounds that count,
#               and of the rounds whose own time was slow where there were any;
#   figures     per sort, under each compiler:
#                 to_best_plain  its tuned time over each plain build, every compiler's at
#                                -O2 and at the build type's flags: the largest, and the
#                                build it is against (against);
#                 to_own_plain   the same over the compiler's own two plain forms;
#               and once per sort:
#                 spread         every pair of compilers' tuned times, the slower over the
#                                faster: the largest, its slower compiler (slower) and the
#                                faster (against);
#               each with of (m), the rounds that count for its least member, sure, the
#               verdict where there is a claim, and family: every ratio of the family by
#               what it divides by, each with its own interval at CONFIDENCE (interval)
#               and at the family's confidence (corrected);
#   claims      the claims that failed, or are undecided;
#   aa          where every build is the same module (identical, from IDENTICAL=N of the
#               script), the pairwise intervals of the builds' times of each form, and how
#               many of them exclude 1 although the truth is 1: the method's rate of false
#               differences.

include "stats" {search: "../lib"};

# The promise of the tuned and the portable forms, as limits on the figures: every sort
# runs within RATIO_LIMIT of every plain build, and no compiler's tuned (or portable) sort
# is slower or faster than another's by more than SPREAD_LIMIT.
def RATIO_LIMIT: 1.05;
def SPREAD_LIMIT: {"tuned": 1.10, "portable": 1.15};

def verdict($limit):
  if all(.family[]; .sure and .interval[1] <= $limit) then "holds"
  elif any(.family[]; .corrected.sure and .corrected.interval[0] > $limit) then "fails"
  else "undecided" end;
def named: "\(.sort) \(.figure)" + (if .compiler then " \(.compiler)" else "" end);
# A ratio as the slower of its two forms over the faster, with both its intervals.
def turned:
  if .value == null then .
  else .corrected.interval = ({value, interval: .corrected.interval} | slower_over_faster | .interval)
    | .interval = ({value, interval} | slower_over_faster | .interval)
    | .value = ([.value, 1 / .value] | max) end;
# A member of a family as a figure shows it: what it divides by, its median, its interval
# at CONFIDENCE and at the family's confidence.
def member: {against, slower, median: .value, interval, sure, rounds, corrected}
  | with_entries(select(.value != null));

del(.rules, .host, .times, .figures, .claims, .aa)
| . as $m
| $m.variant as $variant
| {ratio: RATIO_LIMIT, spread: SPREAD_LIMIT[$variant]} as $limits
| [$m.compilers[] as $c | ("tuned", $m.plain_forms[]) as $f | {compiler: $c, form: $f}] as $keys
| ($keys | length) as $width
| ($keys | to_entries | map({key: "\(.value.compiler)/\(.value.form)", value: .key}) | from_entries)
  as $index
| def key_index($c; $f): $index["\($c)/\($f)"];
  # Per sort: the times of every round, in $keys order, in the order the rounds ran, each
  # round's process, and which times count.
  # (group_by keeps the order of the rounds within each sort.)
  ([$m.rounds | group_by(.sort)[] | .[0].sort as $s
    | map(.process) as $process
    | map(.ms as $ms | [$keys[] | $ms[.compiler][.form]]) as $rounds
    | map(.at) as $at
    | {key: $s, value: {rounds: $rounds, process: $process, quiet: ($rounds | quiet_times($process; $at)),
                       slow: ($rounds | slow_times)}}]
   | from_entries) as $by
| def times($s; $i; $flags):
    $by[$s] as $d
    | [range(0; $d.rounds | length) as $r | select($d[$flags][$r][$i])
       | {process: $d.process[$r], value: $d.rounds[$r][$i]}]
    | if length == 0 then null else process_median(CONFIDENCE) end;
  # Form $i over form $j in a family of $m: at CONFIDENCE, and corrected for the family.
  def ratio($s; $i; $j; $m):
    ($by[$s] | paired_medians($i; $j)) as $medians
    | ($medians | estimate(CONFIDENCE)) as $own
    | ($medians | estimate(family_confidence($m))) as $family
    | $family + {corrected: {interval: $family.interval, coverage: $family.coverage,
                             confidence: family_confidence($m), sure: $family.sure},
                 interval: $own.interval, coverage: $own.coverage, sure: $own.sure};
  # The largest of a family: its figure, from the members' corrected intervals.
  def largest($extra):
    . as $members
    | (map(.corrected + {value, rounds}) | largest_of) as $l
    | $members[$l.member] + $extra
      + {median: $l.value, interval: $l.interval, sure: $l.sure, of: $l.of,
         rounds: (map(.rounds) | min), family: map(member)}
    | del(.value, .corrected, .coverage);
  .rules = {confidence: CONFIDENCE, limits: $limits, round_band: ROUND_BAND,
            spread_bands: SPREAD_BANDS, mode_rounds: MODE_ROUNDS}
| .host = [$m.sorts[] as $s | $by[$s] | select(. != null)
           | {sort: $s, rounds: (.rounds | length), processes: (.process | unique | length),
              set_aside: (([.quiet[][] | select(not)] | length) / (.quiet | map(length) | add))}]
| .times = [$m.sorts[] as $s | select($by[$s] != null)
            | range(0; $width) as $i
            | $keys[$i] + {sort: $s, quiet: times($s; $i; "quiet"), slow: times($s; $i; "slow")}]
| .figures = [$m.sorts[] as $s | select($by[$s] != null)
   | ($m.compilers[] as $c
      | key_index($c; "tuned") as $t
      # Against every plain build of every compiler.
      | (($m.compilers | length) * ($m.plain_forms | length)) as $n
      | ([$m.compilers[] as $p | $m.plain_forms[] as $f
          | ratio($s; $t; key_index($p; $f); $n) + {against: {compiler: $p, form: $f}}]
         | largest({sort: $s, figure: "to_best_plain", compiler: $c, limit: $limits.ratio})
         | .verdict = verdict($limits.ratio)),
        # Against the compiler's own plain forms, which carries no claim.
        ([$m.plain_forms[] as $f
          | ratio($s; $t; key_index($c; $f); $m.plain_forms | length)
            + {against: {compiler: $c, form: $f}}]
         | largest({sort: $s, figure: "to_own_plain", compiler: $c}))),
     (($m.compilers | length) as $n
      | select($n > 1)
      | [range(0; $n) as $i | range($i + 1; $n) as $j
         | $m.compilers[$i] as $a | $m.compilers[$j] as $b
         | ratio($s; key_index($b; "tuned"); key_index($a; "tuned"); $n * ($n - 1) / 2)
         | if (.value // 1) >= 1 then . + {slower: $b, against: {compiler: $a, form: "tuned"}}
           else . + {slower: $a, against: {compiler: $b, form: "tuned"}} end
         | turned]
      | largest({sort: $s, figure: "spread", compiler: null, limit: $limits.spread})
      | .verdict = verdict($limits.spread))]
| .claims = {failed: [.figures[] | select(.verdict == "fails") | named],
             undecided: [.figures[] | select(.verdict == "undecided") | named]}
| if $m.identical then
    .aa = ([$m.sorts[] as $s | select($by[$s] != null)
                   | ("tuned", $m.plain_forms[]) as $f
                   | ($m.compilers | length) as $n
                   | range(0; $n) as $i | range($i + 1; $n) as $j
                   | $by[$s] | paired_ratio(key_index($m.compilers[$j]; $f); key_index($m.compilers[$i]; $f); CONFIDENCE)
                   | {sort: $s, form: $f, pair: [$m.compilers[$i], $m.compilers[$j]], median: .value, interval, sure}]
                  | {pairs: ., count: length, sure: map(select(.sure)) | length,
                     exclude_one: map(select(.sure and (.interval[0] > 1 or .interval[1] < 1))) | length})
  else . end
