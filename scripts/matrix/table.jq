# Formats matrix.json (aggregate.jq) as Markdown: a summary per sort, then each sort's
# figures under every compiler. Figures read "median (min–max)" over the rounds.

def fixed($digits): . as $x | pow(10; $digits) as $scale
  | ($x * $scale | round) as $r
  | ($r / $scale | floor) as $whole
  | ($r - $whole * $scale | tostring) as $fraction
  | if $digits == 0 then "\($whole)"
    else "\($whole)." + ("0" * ($digits - ($fraction | length))) + $fraction end;
def ms: if . >= 100 then fixed(0) elif . >= 10 then fixed(1) elif . >= 1 then fixed(2)
        else fixed(3) end;
def figure(f): "\(.median | f) (\(.min | f)–\(.max | f))";

. as $m
| def cell($s; $c; $v): first($m.cells[] | select(.sort == $s and .compiler == $c and .variant == $v));
  def ratio($s; $c): first($m.ratios[] | select(.sort == $s and .compiler == $c));
"# Tuned sorts against the plain loops under six compilers",
"",
"CPU: \($m.cpu_model) (\($m.num_cpus) cores), \($m.date | split("T")[0]). \($m.rounds) rounds; in each, every compiler's `sortbench-bench` runs once, in turn.",
"Compilers: \([$m.compilers[] | "\(.) (\($m.compiler_versions[.]))"] | join(", ")).",
"Times are medians over the rounds, with the minimum and maximum in brackets. A ratio divides a compiler's tuned median by the lowest plain median of any compiler (the best plain build); the spread divides the highest tuned median of any compiler by the lowest. In brackets beside them: the lowest and highest value of the same figure taken round by round.",
"",
"| sort | best plain build | tuned / best plain, best to worst compiler | spread of tuned across compilers |",
"|---|---|---|---|",
($m.sorts[] as $s
 | first($m.best_plain[] | select(.sort == $s)) as $best
 | [$m.ratios[] | select(.sort == $s)] as $r
 | first($m.spread[] | select(.sort == $s)) as $spread
 | "| \($s) | \($best.median | ms) ms (\($best.compiler)) | \($r | map(.median) | min | fixed(2))–\($r | map(.median) | max | fixed(2)) | \($spread | figure(fixed(2))) |"),
"",
($m.sorts[] as $s
 | "## \($s)",
   "",
   "| compiler | tuned ms | plain ms | tuned / best plain |",
   "|---|---:|---:|---:|",
   ($m.compilers[] as $c
    | "| \($c) | \(cell($s; $c; "tuned") // empty | figure(ms)) | \(cell($s; $c; "plain") // empty | figure(ms)) | \(ratio($s; $c) // empty | figure(fixed(2))) |"),
   "")
