# Plans the matrix's next step: reads matrix.json as figures.jq leaves it (null before the
# first step), and prints {stop, reason} or {stop: false, runs: [{sort, rounds: [per
# process]}]}: the harness processes to start next, each timing one sort.
#   --argjson sorts    every sort of the matrix, for the first step
#   --argjson fixed    the rounds per sort that ROUNDS forces (0: none)
#   --argjson elapsed  the seconds the rounds have taken so far
#   --argjson budget   the seconds they may take in all
# The first step runs one round of every sort, whatever the budget, to learn what a round
# of each costs. Every later process runs PROCESS_ROUNDS rounds (fewer only to meet a fixed
# count): the process
# is a replicate, and each new one lays out the builds' code and data afresh. A sort whose
# processes take less than SLICE seconds gets as many as fill SLICE, so that cheap sorts
# gather their rounds while an expensive one runs one process. Without a fixed count, a
# sort gets processes until it is settled (figures.jq), and the rounds stop once every sort
# is; a step runs only the processes that, with rounds as long as the longest so far of
# their sort, end within the budget, the cheapest sorts first, and when none does, the
# rounds stop: the budget is never overrun, even when that leaves claims unsettled, which
# the report then names.

def PROCESS_ROUNDS: 3;
def SLICE: 5;
# What starting a process and loading its modules costs, beyond its rounds.
def PROCESS_SECONDS: 0.5;

. as $m
| def longest($s): [$m.rounds[] | select(.sort == $s) | .seconds] | max;
  def done($s): [$m.rounds[] | select(.sort == $s)] | length;
  def processes($n): [range(0; $n) | PROCESS_ROUNDS];
if $m == null then
  # One round of every sort, to learn what a round of each costs.
  {stop: false, runs: [$sorts[] | {sort: ., rounds: [1]}]}
elif $fixed > 0 then
  [$m.sorts[] | ($fixed - done(.)) as $left | select($left > 0)
   | {sort: ., rounds: [range(0; $left; PROCESS_ROUNDS) as $k | [PROCESS_ROUNDS, $left - $k] | min]}]
  | if length == 0 then {stop: true, reason: "ROUNDS=\($fixed)"} else {stop: false, runs: .} end
elif $m.settled then {stop: true, reason: "every claim settled"}
else
  [$m.unsettled_sorts[] as $s
   | (longest($s) * PROCESS_ROUNDS + PROCESS_SECONDS) as $seconds
   | {sort: $s, seconds: $seconds, processes: ([1, (SLICE / $seconds | floor)] | max)}]
  | sort_by(.seconds)
  | reduce .[] as $run ({left: ($budget - $elapsed), runs: []};
      ([$run.processes, (.left / $run.seconds | floor)] | min) as $n
      | if $n > 0 then .left -= $n * $run.seconds | .runs += [{sort: $run.sort, rounds: processes($n)}]
        else . end)
  | if (.runs | length) == 0 then {stop: true, reason: "the budget of \($budget) s"}
    else {stop: false, runs: .runs} end
end
