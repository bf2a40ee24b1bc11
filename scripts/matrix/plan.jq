# Plans the matrix's next step: reads the rounds so far as collect.jq leaves them (null
# before the first step), and prints {stop: true, reason, targets} or {stop: false,
# targets, runs: [{sort, rounds: [per process]}]}: the harness processes to start next,
# each timing one sort, and the rounds each sort is to have in all.
#   --argjson sorts    every sort of the matrix, for the first step
#   --argjson fixed    the rounds per sort that ROUNDS forces (0: none)
#   --argjson elapsed  the seconds the rounds have taken so far
#   --argjson budget   the seconds they may take in all
# Every process runs PROCESS_ROUNDS rounds: the process is the replicate. The first step
# runs one process of every sort, whatever the budget, to learn what each costs. Then every
# step plans from the costs so far, and from nothing else: out of PLAN_SHARE of the budget
# left, every sort is brought up to the same count of rounds as far as that allows (a
# figure needs rounds, not seconds, to reach its confidence), and what remains, shared
# alike in time, buys the cheap sorts more. No figure is looked at to decide how many
# rounds run, so a claim's interval keeps the coverage it states: a rule that stopped once
# the intervals looked decided would stop when they happened to look so. In a step every
# sort with rounds left gets about the same time, as long as the longest process of them
# takes and at least SLICE seconds, so that each sort's rounds run in blocks, one after
# another (each other's neighbours, which judge their quiet state). A step runs only the
# processes that, as long as the longest so far of their sort, end within the budget, the
# cheapest sorts first. The rounds stop when the budget allows no more, or at ROUNDS.

def PROCESS_ROUNDS: 1;
def SLICE: 15;
# What starting a process and loading its modules costs, beyond its rounds.
def PROCESS_SECONDS: 0.1;
# The share of the budget left that a step plans, against a host that turns slower.
def PLAN_SHARE: 0.9;

. as $m
| def times($s): [$m.rounds[] | select(.sort == $s) | .seconds];
  def done($s): times($s) | length;
  # What a process of the sort costs: planned at its median so far, checked against the
  # budget at its longest.
  def cost($s): (times($s) | sort | .[length / 2 | floor]) * PROCESS_ROUNDS + PROCESS_SECONDS;
  def longest($s): (times($s) | max) * PROCESS_ROUNDS + PROCESS_SECONDS;
if $m == null then
  {stop: false, targets: null, runs: [$sorts[] | {sort: ., rounds: [PROCESS_ROUNDS]}]}
else
  (if $fixed > 0 then [$m.sorts[] | {key: ., value: $fixed}] | from_entries
   else (($budget - $elapsed) * PLAN_SHARE) as $share
     | [$m.sorts[] | {sort: ., done: done(.), cost: cost(.)}] as $s
     # The highest count of rounds that every sort can be brought up to within the share.
     | def spend($level): [$s[] | ([0, $level - .done] | max) * .cost] | add;
       ($s | map(.done) | min | until(spend(. + 1) > $share; . + 1)) as $level
     | ([0, ($share - spend($level)) / ($s | length)] | max) as $rest
     | [$s[] | {key: .sort, value: (([.done, $level] | max) + ($rest / .cost | floor))}]
     | from_entries end) as $plan
  | [$m.sorts[] | select(done(.) < $plan[.]) | {sort: ., left: ($plan[.] - done(.)), seconds: longest(.)}]
  | if length == 0 then
      {stop: true, reason: (if $fixed > 0 then "ROUNDS=\($fixed)" else "the budget of \($budget) s" end),
       targets: $plan}
    else
      ([SLICE, (map(.seconds) | max)] | max) as $slice
      | map(.processes = ([1, ($slice / .seconds | round), .left] | sort | .[1]))
      | sort_by(.seconds)
      | reduce .[] as $run ({left: ($budget - $elapsed), runs: []};
          ([$run.processes, (.left / $run.seconds | floor)] | min) as $n
          | if $n > 0 then .left -= $n * $run.seconds
                           | .runs += [{sort: $run.sort, rounds: [range(0; $n) | PROCESS_ROUNDS]}]
            else . end)
      | if (.runs | length) == 0 then
          {stop: true, reason: "the budget of \($budget) s", targets: $plan}
        else {stop: false, targets: $plan, runs: .runs} end
    end
end
