# Reads (with -s) the sortbench-bench JSON results of every compiler and round, each run's
# context holding "compiler" and "round", and keeps one sample per compiler, sort, variant
# and round: the median of that round's repetitions, in ms. $order lists the compilers in
# the order the table shows them; others follow in name order. The sorts come in the order
# that sortbench-bench gives in its context ("sorts"). --arg command records the command
# that made the matrix, --arg forms the forms of the sorts it timed ("tuned" or
# "portable"), and --arg host_cpu the host's processor, for builds that do not probe it.

def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                   else (.[length / 2 - 1] + .[length / 2]) / 2 end;
def ms_per_unit: {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.];

if length == 0 then error("no results") else . end
| (map(.benchmarks[] | select(.error_occurred // false)) | length) as $errors
| if $errors > 0 then error("\($errors) benchmark runs failed") else . end
| (first(.[].context.sorts // empty) // "" | split(",")) as $sort_order
| [.[] | .context as $c | .benchmarks[]
   | select(.run_type == "iteration")
   | (.run_name | split("/")) as $name
   | {compiler: $c.compiler, round: ($c.round | tonumber), sort: $name[0], variant: $name[1],
      ms: (.real_time * (.time_unit | ms_per_unit))}]
  as $runs
| if ($runs | length) == 0 then error("no benchmark ran") else . end
| {
    command: ($ARGS.named.command // null),
    forms: ($ARGS.named.forms // "tuned"),
    cpu_model: (first(.[].context.cpu_model | select(. != null and . != "unknown processor"))
                // ($ARGS.named.host_cpu | select(. != null and . != ""))
                // "unknown processor"),
    num_cpus: first(.[].context.num_cpus),
    date: (map(.context.date) | max),
    rounds: ($runs | map(.round) | unique | length),
    compilers: ($runs | map(.compiler) | unique | sort_by(. as $c | $order | index($c) // 99)),
    compiler_versions: (map({(.context.compiler): .context.compiler_version}) | add),
    sorts: ($runs | map(.sort) | unique | sort_by(. as $s | $sort_order | index($s) // 99)),
    samples: [$runs | group_by([.compiler, .sort, .variant, .round])[]
              | {compiler: .[0].compiler, sort: .[0].sort, variant: .[0].variant,
                 round: .[0].round, ms: (map(.ms) | median)}]
  }
