# Reads (with -s) the output of every sortbench-matrix process of one matrix (each a JSON
# document: its context and its rounds) and joins them: every round of every sort, keyed
# by its process and its number there, with each build's time of each form (ms). $order
# lists the compilers in the order the tables show them; others follow in name order. The
# sorts and forms come in the order the harness names them.
# --arg command records the command that made the matrix, --arg target the target it was
# built for ("x86-64" or "i686"), and --arg host_cpu the host's processor, for a harness
# that cannot read it, and --argjson identical true marks a matrix whose builds are all
# the same module. How the rounds ended (stopping) is left null for the script to set.

if length == 0 then error("no results") else . end
| (first(.[].context.sorts)) as $sort_order
| (first(.[].context.forms)) as $form_names
| if ($form_names | index("tuned")) == null then error("the results name no tuned form") else . end
| ([.[].context.builds[].variant] | unique) as $variants
| if ($variants | length) != 1 then error("the builds run different variants: \($variants | join(", "))") else . end
| [.[] | .context.process as $p | .rounds[]
   # when it started: seconds since the epoch, or for older harnesses its seconds into
   # its process, which leaves rounds a second or so apart
   | {sort, round: "\($p).\(.round)", process: $p, started, at: (.at // .started), seconds, ms}] as $rounds
| if ($rounds | length) == 0 then error("no round ran") else . end
| {
    command: ($ARGS.named.command // null),
    variant: $variants[0],
    target: ($ARGS.named.target // "x86-64"),
    stopping: null,
    identical: ($ARGS.named.identical // false),
    cpu_model: (first(.[].context.cpu_model | select(. != null and . != "unknown processor"))
                // ($ARGS.named.host_cpu | select(. != null and . != ""))
                // "unknown processor"),
    num_cpus: first(.[].context.num_cpus),
    harness: first(.[].context.compiler_version),
    date: (map(.context.date) | max),
    processes: length,
    seeds: map({process: .context.process, seed: .context.seed}),
    # What the machine did while each process ran (null where it does not say).
    loads: map(.context.load),
    compilers: ([.[].context.builds[].name] | unique
                 | sort_by(. as $c | $ARGS.named.order // [] | index($c) // 99)),
    compiler_versions: ([.[].context.builds[] | {(.name): .compiler_version}] | add),
    # The form of bubble sort's pass that each build ran, in every process.
    bubble_kernels: ([.[].context.builds[]] | group_by(.name)
                     | map({(.[0].name): (map(.bubble_kernel) | unique)}) | add),
    sorts: ($rounds | map(.sort) | unique | sort_by(. as $s | $sort_order | index($s) // 99)),
    plain_forms: ($form_names - ["tuned"]),
    rounds: ($rounds | sort_by(.process, (.round | split(".")[1] | tonumber)))
  }
