# Combines the sortbench-bench JSON results of every compiler and round (read with -s,
# each run's context holding "compiler" and "round") into the figures of the matrix.
# Every figure comes with the minimum and maximum of its value round by round:
#   cells    the time of each sort, tuned and plain, under each compiler: the median of
#            the rounds (ms);
#   ratios   each compiler's tuned median over the lowest plain median of any compiler;
#            per round, the tuned time over that round's lowest plain time;
#   spread   the highest tuned median of any compiler over the lowest; per round, the
#            slowest compiler's tuned time over the fastest one's.
# best_plain names the compiler whose plain build has the lowest median. $order lists the
# compilers in the order the table shows them; others follow in name order.

def median: sort | if length == 0 then null
  elif length % 2 == 1 then .[length / 2 | floor]
  else (.[length / 2 - 1] + .[length / 2]) / 2 end;
def summary: {median: median, min: min, max: max};
def ms_per_unit: {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.];
def sort_order: ["Bubble", "Select", "Insert", "Shell", "Quick"];

if length == 0 then error("no results") else . end
| (map(.benchmarks[] | select(.error_occurred // false)) | length) as $errors
| if $errors > 0 then error("\($errors) benchmark runs failed") else . end
| (map(.context.compiler) | unique | sort_by(. as $c | $order | index($c) // 99)) as $compilers
| [.[] | .context as $c | .benchmarks[]
   | select(.run_type == "iteration")
   | (.run_name | split("/")) as $name
   | {compiler: $c.compiler, round: ($c.round | tonumber), sort: $name[0], variant: $name[1],
      ms: (.real_time * (.time_unit | ms_per_unit))}]
  as $runs
# One figure per compiler, sort, variant and round: the median of that round's repetitions.
| [$runs | group_by([.compiler, .sort, .variant, .round])[]
   | {compiler: .[0].compiler, sort: .[0].sort, variant: .[0].variant, round: .[0].round,
      ms: (map(.ms) | median)}]
  as $samples
| ($samples | map(.sort) | unique | sort_by(. as $s | sort_order | index($s) // 99)) as $sorts
| ($samples | map(.round) | unique) as $rounds
| def at($compiler; $sort; $variant; $round):
    first($samples[] | select(.compiler == $compiler and .sort == $sort
                              and .variant == $variant and .round == $round) | .ms) // null;
  def best_plain($sort; $round):
    [$compilers[] as $c | at($c; $sort; "plain"; $round) | select(. != null)] | min;
{
  cpu_model: (first(.[].context.cpu_model) // "unknown processor"),
  num_cpus: first(.[].context.num_cpus),
  date: (map(.context.date) | max),
  rounds: ($rounds | length),
  compilers: $compilers,
  compiler_versions: (map({(.context.compiler): .context.compiler_version}) | add),
  sorts: $sorts,
  samples: $samples,
  cells: [$sorts[] as $s | $compilers[] as $c | ("tuned", "plain") as $v
          | [$samples[] | select(.sort == $s and .compiler == $c and .variant == $v) | .ms]
          | select(length > 0)
          | {sort: $s, compiler: $c, variant: $v} + summary],
  rounds_ratio: [$sorts[] as $s | $compilers[] as $c
           | [$rounds[] as $r | at($c; $s; "tuned"; $r) as $t | best_plain($s; $r) as $b
              | select($t != null and $b != null) | $t / $b]
           | select(length > 0)
           | {sort: $s, compiler: $c} + summary],
  rounds_spread: [$sorts[] as $s
           | [$rounds[] as $r
              | [$compilers[] as $c | at($c; $s; "tuned"; $r) | select(. != null)]
              | select(length > 1) | max / min]
           | select(length > 0)
           | {sort: $s} + summary]
}
| . as $m
| .best_plain = [$m.sorts[] as $s
                 | [$m.cells[] | select(.sort == $s and .variant == "plain")] | min_by(.median)
                 | {sort: $s, compiler, median}]
| . as $m
| .ratios = [$m.rounds_ratio[] | . as $r
             | first($m.best_plain[] | select(.sort == $r.sort)).median as $best
             | first($m.cells[] | select(.sort == $r.sort and .compiler == $r.compiler
                                        and .variant == "tuned")).median as $tuned
             | {sort, compiler, median: ($tuned / $best), min, max}]
| .spread = [$m.rounds_spread[] | . as $r
             | [$m.cells[] | select(.sort == $r.sort and .variant == "tuned") | .median] as $t
             | {sort, median: (($t | max) / ($t | min)), min, max}]
| del(.rounds_ratio, .rounds_spread)
