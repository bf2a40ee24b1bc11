# Builds what the harness's processes write (matrix/child.h), for the harness to join (--collect) and
# the harness's figures (sortbench-matrix --figures), from a compact description:
#   {variant ("tuned" or "portable"), rounds, processes (default: one per round),
#    ms: {sort: {compiler: {form: ms}}},
#    noise: the relative spread of every time (default 0), seed (default 1),
#    phases: [{share, factor, forms: [form...], compilers: [compiler...] (default all)}],
#    factors: {"compiler/sort/form": [one factor per round]}}
# The time of a form in round k (from 1) is its ms, times exp(noise × g) with g a standard
# normal draw (from a seeded generator, in a fixed order, so the same description gives
# the same times), times the factor of every phase that slows it in that round, times the
# k-th of its factors. A phase of share s runs in the first 10 s rounds of every ten, as a
# host's slow phases come in runs. The compilers and sorts come in the order the
# description names them; the rounds are shared out among the processes in runs of
# consecutive rounds, as equal as they can be.
. as $d
| ($d.ms | keys_unsorted) as $sorts
| ($d.ms[$sorts[0]] | keys_unsorted) as $compilers
| ($d.ms[$sorts[0]][$compilers[0]] | keys_unsorted) as $forms
| ($d.processes // $d.rounds) as $processes
| (($d.rounds + $processes - 1) / $processes | floor) as $per_process
# A standard normal draw: twelve uniform draws of the minimal standard generator, summed.
| def normal: reduce range(0; 12) as $i ({state: .state, sum: -6};
      .state = (.state * 16807) % 2147483647 | .sum += .state / 2147483647);
  def slowed($k; $c; $s; $f):
    [($d.phases // [])[] | select((($k - 1) % 10) < .share * 10 and (.forms | index($f)) != null
                                  and ((.compilers // null) == null or (.compilers | index($c)) != null))
     | .factor] | reduce .[] as $x (1; . * $x);
  [range(1; $d.rounds + 1) as $k | $sorts[] as $s | $compilers[] as $c | $forms[] as $f
   | {k: $k, s: $s, c: $c, f: $f}]
| [foreach .[] as $x ({state: ($d.seed // 1)}; normal;
     $x + {ms: ($d.ms[$x.s][$x.c][$x.f] * (($d.noise // 0) * .sum | exp)
                * slowed($x.k; $x.c; $x.s; $x.f)
                * (($d.factors["\($x.c)/\($x.s)/\($x.f)"] // [])[$x.k - 1] // 1))})]
| group_by(.k)
| [range(1; $processes + 1) as $p
   | {context: {program: "sortbench-matrix", compiler_version: "test", cpu_model: "test",
                num_cpus: 2, date: "2026-01-01T00:00:00Z", seed: "\($p)", process: $p,
                sorts: $sorts, forms: $forms,
                builds: [$compilers[] | {name: ., file: ., compiler_version: "test \(.)",
                                         variant: ($d.variant // "tuned"), bubble_kernel: "test"}]},
      rounds: [.[] | select(((.[0].k - 1) / $per_process | floor) == $p - 1) | group_by(.s)[]
               | {sort: .[0].s, round: .[0].k, started: .[0].k, seconds: 1,
                  ms: (group_by(.c) | map({key: .[0].c, value: (map({key: .f, value: .ms}) | from_entries)})
                       | from_entries)}]}]
