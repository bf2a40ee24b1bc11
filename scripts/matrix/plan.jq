# Plans the matrix's next step: reads the rounds so far as collect.jq leaves them (null
# before the first step), and prints {stop: true, reason} or {stop: false, targets, runs:
# [{sort, rounds: [per process]}]}: the harness processes to start next, each timing one
# sort.
#   --argjson sorts    every sort of the matrix, for the first step
#   --argjson fixed    the rounds per sort that ROUNDS forces (0: none)
#   --argjson targets  the rounds per sort planned after the first step ({sort: rounds}), or
#                      null until then; the script keeps what the plan returns
#   --argjson elapsed  the seconds the rounds have taken so far
#   --argjson budget   the seconds they may take in all
# Every process runs PROCESS_ROUNDS rounds: the process is the replicate. The first step
# runs one process of every sort, whatever the budget, to learn what each costs. From those
# costs alone the rounds of every sort are fixed, once (targets): out of PLAN_SHARE of the
# budget left, every sort gets as many rounds as all of them can have alike, since a figure
# needs rounds, not seconds, to reach its confidence; what remains of the share goes to
# every sort alike in time, which buys the cheap sorts more rounds. No figure is looked at
# before the planned rounds
# have run, so a claim's interval keeps the coverage it states: a rule that stopped once
# the intervals looked decided would stop when they happened to look so. In a step every
# sort with rounds left gets about the same time, as long as the longest process of them
# takes and at least SLICE seconds, so that each sort's rounds run in blocks, one after
# another (the neighbours that judge a round's quiet state), spread over the run. A step
# runs only the processes that, as long as the longest so far of their sort, end within
# the budget, the cheapest sorts first; when none does, the rounds stop before their plan,
# which the report names.

def PROCESS_ROUNDS: 1;
def SLICE: 5;
# What starting a process and loading its modules costs, beyond its rounds.
def PROCESS_SECONDS: 0.1;
# The share of the budget left after the first step that the plan gives out, against a
# host that runs slower than the first step did.
def PLAN_SHARE: 0.9;

. as $m
| def longest($s): [$m.rounds[] | select(.sort == $s) | .seconds] | max;
  def done($s): [$m.rounds[] | select(.sort == $s)] | length;
  def cost($s): longest($s) * PROCESS_ROUNDS + PROCESS_SECONDS;
if $m == null then
  {stop: false, targets: null, runs: [$sorts[] | {sort: ., rounds: [PROCESS_ROUNDS]}]}
else
  (if $fixed > 0 then [$m.sorts[] | {key: ., value: $fixed}] | from_entries
   elif $targets != null then $targets
   else (($budget - $elapsed) * PLAN_SHARE) as $share
     | ([$m.sorts[] | cost(.)] | add) as $set
     | ([0, ($share / $set | floor)] | max) as $alike
     | ([0, ($share - $alike * $set) / ($m.sorts | length)] | max) as $rest
     | [$m.sorts[] | {key: ., value: (done(.) + $alike + ($rest / cost(.) | floor))}]
     | from_entries end) as $plan
  | [$m.sorts[] | select(done(.) < $plan[.]) | {sort: ., left: ($plan[.] - done(.)), seconds: cost(.)}]
  | if length == 0 then
      {stop: true, reason: (if $fixed > 0 then "ROUNDS=\($fixed)" else "the rounds planned" end),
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
          {stop: true, reason: "the budget of \($budget) s, before the rounds planned", targets: $plan}
        else {stop: false, targets: $plan, runs: .runs} end
    end
end
