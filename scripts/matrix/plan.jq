# Plans the matrix's next step: reads matrix.json as figures.jq leaves it (null before the
# first step), and prints {stop, reason} or {stop: false, runs: [{sort, rounds: [per
# process]}]}: the harness processes to start next, each timing one sort.
#   --argjson sorts    every sort of the matrix, for the first step
#   --argjson fixed    the rounds per sort that ROUNDS forces (0: none)
#   --argjson elapsed  the seconds the rounds have taken so far
#   --argjson budget   the seconds they may take in all
# Every process runs PROCESS_ROUNDS rounds: the process is a replicate, and each new one
# lays out the builds' code and data afresh, which moves the branch-heavy loops of some
# builds by a fifth on this host; so the level that varies most is replicated in every
# round. The first step runs one process of every sort, whatever the budget, to learn
# what each costs. Without a fixed count, a sort gets processes until it is settled
# (figures.jq), and the rounds stop once every sort is; the sorts with a claim still
# undecided, or too few quiet rounds, come first. In a step every sort planned gets
# about the same time, as long as the longest process of them takes and at least SLICE
# seconds, so that cheap sorts gather their rounds while an expensive one runs one process.
# A step runs only the processes that, as long as the longest so far of their sort, end
# within the budget, the cheapest sorts first; when none does, the rounds stop. The budget
# is never overrun after the first step, even when that leaves claims unsettled, which the
# report then names.

def PROCESS_ROUNDS: 1;
def SLICE: 5;
# What starting a process and loading its modules costs, beyond its rounds.
def PROCESS_SECONDS: 0.1;

. as $m
| def longest($s): [$m.rounds[] | select(.sort == $s) | .seconds] | max;
  def done($s): [$m.rounds[] | select(.sort == $s)] | length;
if $m == null then
  {stop: false, runs: [$sorts[] | {sort: ., rounds: [PROCESS_ROUNDS]}]}
elif $fixed > 0 then
  [$m.sorts[] | ($fixed - done(.)) as $left | select($left > 0)
   | {sort: ., rounds: [range(0; $left; PROCESS_ROUNDS) as $k | [PROCESS_ROUNDS, $left - $k] | min]}]
  | if length == 0 then {stop: true, reason: "ROUNDS=\($fixed)"} else {stop: false, runs: .} end
elif $m.settled then {stop: true, reason: "every claim settled"}
else
  # Deciding comes before narrowing: while a sort has a claim undecided, or too few quiet
  # rounds, the sorts whose claims are decided but not yet narrow wait.
  [$m.unsettled_sorts[] as $s
   | select(any($m.figures[]; .sort == $s and .verdict == "undecided")
            or any($m.host[]; .sort == $s and .quiet < $m.rules.min_rounds)) | $s] as $deciding
  | (if ($deciding | length) > 0 then $deciding else $m.unsettled_sorts end)
  | [.[] as $s | {sort: $s, seconds: (longest($s) * PROCESS_ROUNDS + PROCESS_SECONDS)}]
  | ([SLICE, (map(.seconds) | max)] | max) as $slice
  | map(.processes = ([1, ($slice / .seconds | round)] | max))
  | sort_by(.seconds)
  | reduce .[] as $run ({left: ($budget - $elapsed), runs: []};
      ([$run.processes, (.left / $run.seconds | floor)] | min) as $n
      | if $n > 0 then .left -= $n * $run.seconds
                       | .runs += [{sort: $run.sort, rounds: [range(0; $n) | PROCESS_ROUNDS]}]
        else . end)
  | if (.runs | length) == 0 then {stop: true, reason: "the budget of \($budget) s"}
    else {stop: false, runs: .runs} end
end
