# Builds a sortbench-scaling result of sweeps from a compact description (the input):
#   [{name: "algorithm/shape", order, scale, powers: [one exponent per sweep], logs,
#     sizes (default 256 to 65536), sweep_factor: {"k": f}, slow: {"k/n": f}, below: ns,
#     counted: {scale, power, logs}}]
# The time of size n in sweep k is scale * n^powers[k - 1] * (ln n)^logs (logs 0 unless
# given), times sweep_factor of k (a sweep run slower throughout) and slow of "k/n" (one
# point slowed), plus "below" ns for n < 4096 (a cost that swamps the small sizes). Sweeps
# are numbered from 1. With counted, the runs of sweep 1 carry a comparisons counter of
# scale * n^power * (ln n)^logs, as the first sweep of a report does.
def sizes: [range(8; 17) | pow(2; .)];
. as $series
| {context: {cpu_model: "test", algorithms: ($series | map(.name | split("/")[0]) | unique | join(",")),
             shapes: ($series | map(.name | split("/")[1]) | unique | join(",")),
             sweeps: ($series | map(.powers | length) | max)},
   benchmarks: [$series[] as $s | range(0; $s.powers | length) as $i | ($s.sizes // sizes)[]
     | . as $n | ($i + 1) as $k
     | {name: "\($s.name)/\($n)", run_name: "\($s.name)/\($n)", run_type: "iteration",
        sweep: $k, label: $s.order, time_unit: "ns",
        real_time: ($s.scale * pow($n; $s.powers[$i]) * pow($n | log; $s.logs // 0)
                    * ($s.sweep_factor["\($k)"] // 1) * ($s.slow["\($k)/\($n)"] // 1)
                    + (if $n < 4096 then $s.below // 0 else 0 end))}
     + (if $s.counted and $k == 1
        then {comparisons: ($s.counted.scale * pow($n; $s.counted.power)
                            * pow($n | log; $s.counted.logs // 0))}
        else {} end)]}
