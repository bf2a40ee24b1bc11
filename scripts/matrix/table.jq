# Formats matrix.json (collect.jq, then figures.jq) as Markdown: a summary per sort, then
# each sort's figures under every compiler.

def fixed($digits): . as $x | pow(10; $digits) as $scale
  | ($x * $scale | round) as $r
  | ($r / $scale | floor) as $whole
  | ($r - $whole * $scale | tostring) as $fraction
  | if $digits == 0 then "\($whole)"
    else "\($whole)." + ("0" * ($digits - ($fraction | length))) + $fraction end;
def ms: if . >= 100 then fixed(0) elif . >= 10 then fixed(1) elif . >= 1 then fixed(2)
        else fixed(3) end;
def range(f): "\(map(f) | min | fixed(2))–\(map(f) | max | fixed(2))";

. as $m
| ($m.forms // "tuned") as $f
| (($f[0:1] | ascii_upcase) + $f[1:]) as $F
| def cell($s; $c; $v): first($m.cells[] | select(.sort == $s and .compiler == $c and .variant == $v));
  def times: "\(.fastest | ms) (\(.median | ms); \(.slowest | ms))";
"# \($F) sorts against the plain loops under \($m.compilers | length) compilers",
"",
"CPU: \($m.cpu_model), \($m.num_cpus) cores, \($m.date | split("T")[0]). \($m.rounds) rounds; in each, the `sortbench-bench` of every compiler runs once, in turn, starting with a different compiler each round.",
"",
(if $m.command then "Made with `\($m.command)`.", "" else empty end),
"Compilers: \([$m.compilers[] | "\(.) (\($m.compiler_versions[.]))"] | join(", ")).",
"",
"Every figure is taken from the fastest round, with the figure from the medians of the rounds in brackets. Interference from a shared machine only adds time, and in phases it slows branch-heavy loops about twofold for many rounds, so the fastest round is the machine undisturbed. A ratio divides a compiler's \($f) time by the best plain time of any compiler; the spread divides the slowest compiler's \($f) time by the fastest one's.",
"",
"| sort | best plain build | \($f) / best plain, best to worst compiler | spread of \($f) across compilers |",
"|---|---|---|---|",
($m.sorts[] as $s
 | first($m.best_plain[] | select(.sort == $s)) as $best
 | [$m.ratios[] | select(.sort == $s)] as $r
 | first($m.spread[] | select(.sort == $s)) as $spread
 | "| \($s) | \($best.fastest | ms) ms, \($best.fastest_compiler) (\($best.median | ms) ms, \($best.median_compiler)) | \($r | range(.fastest)) (\($r | range(.median))) | \($spread.fastest | fixed(2)) (\($spread.median | fixed(2))) |"),
"",
"Times below are in ms: fastest round (median; slowest round).",
"",
($m.sorts[] as $s
 | "## \($s)",
   "",
   "| compiler | \($f) | plain | \($f) / best plain |",
   "|---|---:|---:|---:|",
   ($m.compilers[] as $c
    | first($m.ratios[] | select(.sort == $s and .compiler == $c)) as $ratio
    | "| \($c) | \(cell($s; $c; "tuned") // empty | times) | \(cell($s; $c; "plain") // empty | times) | \($ratio.fastest | fixed(2)) (\($ratio.median | fixed(2))) |"),
   "")
