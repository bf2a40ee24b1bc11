# Formats matrix.json (sortbench-matrix --run) as Markdown: how it was made, what the
# host did, the verdicts on its claims, a summary per sort, then each sort's figures under
# every compiler. Every figure is written as its median with its interval,
# "0.77 [0.75, 0.78]", or, where too few rounds count for the interval to reach its
# confidence, as its median and how many rounds counted.

include "format" {search: "../lib"};

def form_name: {"tuned": "tuned", "plain_O2": "plain -O2", "plain_release": "plain, Release flags"}[.] // .;
def build_name: "\(.compiler) \(.form | form_name)";
def verdict_mark: if .verdict == null then "" else " **\(.verdict)**" end;
# A figure or estimate: its median (.median, or .value) with its interval, or without one.
def shown(format):
  (.median // .value) as $v
  | if . == null or $v == null then "–"
    elif .sure then with_interval($v; format)
    else "\($v | format) (\(.rounds) quiet round\(if .rounds == 1 then "" else "s" end): too few for an interval)" end;
def shown: shown(fixed2);
def largest_of_m: if (.of // 1) > 1 then ", largest of \(.of)" else "" end;
def figure: shown + verdict_mark;
def names: if length == 0 then "none" else join("; ") end;
def percent: . * 100 | round | "\(.) %";

. as $m
| $m.variant as $f
| (($f[0:1] | ascii_upcase) + $f[1:]) as $F
| def time($s; $c; $form): first($m.times[] | select(.sort == $s and .compiler == $c and .form == $form));
  def fig($s; $kind; $c): first($m.figures[] | select(.sort == $s and .figure == $kind and .compiler == $c));
  def count($v): [$m.figures[] | select(.verdict == $v)] | length;
  # A form's time in the rounds that count, and in the rounds whose own time was slow where
  # the two intervals are apart.
  def cell: if . == null or .quiet == null then "–"
    else (.quiet | shown(ms))
         + (if .slow_apart
            then "; slow: \(.slow | shown(ms))" else "" end) end;
"# \($F) sorts against the plain loops under \($m.compilers | length) \(if $m.identical then "copies of one build" else "compilers" end)\(if ($m.target // "x86-64") == "x86-64" then "" else ", \($m.target)" end)",
"",
"CPU: \($m.cpu_model), \($m.num_cpus) cores, \($m.date | split("T")[0]). \($m.rounds | length) rounds in \($m.processes) processes of the harness (built by \($m.harness))"
  + (if $m.stopping then ", \($m.stopping.seconds) s of rounds (ended by: \($m.stopping.reason))" else "" end)
  + ". In each round every \(if $m.identical then "copy" else "compiler's build" end) of one sort runs every form once, on the data set, in an order shuffled afresh; each process's seed is in `matrix.json`.",
"",
(if $m.command then "Made with `\($m.command)`.", "" else empty end),
"Compilers: \([$m.compilers[] | "\(.) (\($m.compiler_versions[.]))"] | join(", ")).",
"",
"Bubble sort's pass: \([$m.compilers[] | "\(.) \($m.bubble_kernels[.] // ["unknown"] | join(" and "))"] | join(", ")).",
"",
"Every round runs in a process of its own, and the rounds were planned from what they cost, never from a figure. A form's time in a round counts when the form ran at the host's quiet speed, as its times in the rounds before and after show, and its own time where it lies beyond any noise (`stats::quietTimes` in `stats/order_statistics.h`). A ratio of two forms is the median of their paired ratios over the rounds where both count. Each figure is the largest ratio of a family of m, with an interval that covers the largest true ratio with \($m.rules.confidence * 100 | round) % or more, its members' intervals taken at 1 − \(1 - $m.rules.confidence | fixed2) / m (`matrix/figures.h`). Where too few rounds count for that, no interval is given.",
"",
"| sort | rounds | processes | times set aside as slow |",
"|---|---:|---:|---:|",
($m.host[] | "| \(.sort) | \(.rounds) | \(.processes) | \(.set_aside | percent) |"),
"",
([$m.host[] | select(.most_set_aside) | .sort] as $most
 | if ($most | length) > 0 then
     "Most times of \($most | names) were set aside: the quiet state their figures describe is one this run met in a minority of its rounds, not the machine's usual state.", ""
   else empty end),
(if $m.load == null then empty
 elif $m.load.others_share == null then "What else ran on the machine is unknown: this system does not say.", ""
 else "Other work took \($m.load.others_share | percent) of the machine's processor time while the rounds ran."
      + (if $m.load.busy then " The machine was busy with other work: the quiet state these figures describe is the one this run met, which may not be the machine's usual one." else "" end), "" end),
"Claims: every \($f) sort within \($m.rules.limits.ratio | fixed2) × every plain build (every compiler's, at -O2 and at the Release flags), and every pair of compilers' \($f) sorts within \($m.rules.limits.spread | fixed2) × of each other. A claim **holds** when the interval of every ratio of its family lies within the limit, **fails** when the interval of one of them, taken for the family, lies wholly beyond it, and is **undecided** otherwise. Each figure is the largest ratio of its family, with the interval for the largest, and names what it divides by.",
"",
"Verdicts: \(count("holds")) hold, \(count("fails")) fail, \(count("undecided")) undecided.",
"",
"- Failed: \($m.claims.failed | names).",
"- Undecided: \($m.claims.undecided | names).",
"",
(if $m.identical then
   $m.aa as $aa
   | "Identical builds (an A/A run): \($aa.count) pairwise intervals of the copies' times of one form, \($aa.sure) with an interval, of which \($aa.exclude_one) (\(if $aa.sure > 0 then $aa.exclude_one / $aa.sure | percent else "–" end)) exclude 1.00, the truth; each covers it with \($m.rules.confidence * 100 | round) % or more, so about \((1 - $m.rules.confidence) * 100 | round) % or fewer should.",
     ""
 else empty end),
"| sort | \($f) / plain builds, best and worst compiler | spread of \($f) across compilers |",
"|---|---|---|",
($m.sorts[] as $s
 | [$m.figures[] | select(.sort == $s and .figure == "to_best_plain")] as $r
 | select($r | length > 0)
 | "| \($s) | \($r | min_by(.median // 0) | "\(figure) (\(.compiler), against \(.against | build_name)\(largest_of_m))") to \($r | max_by(.median // 0) | "\(figure) (\(.compiler), against \(.against | build_name)\(largest_of_m))") | \(fig($s; "spread"; null) | if . == null then "–" else "\(figure) (\(.slower) over \(.against.compiler)\(largest_of_m))" end) |"),
"",
"Times below are in ms: the median over the rounds that count with its interval, and over the rounds whose own time was slow where the two intervals are apart.",
"",
($m.sorts[] as $s
 | "## \($s)",
   "",
   "| compiler | \($f) | \([$m.plain_forms[] | form_name] | join(" | ")) | \($f) / plain builds, largest | \($f) / own plain, largest |",
   "|---|---:|\([$m.plain_forms[] | "---:"] | join("|"))|---:|---:|",
   ($m.compilers[] as $c
    | "| \($c) | \([("tuned", $m.plain_forms[]) as $form | time($s; $c; $form) | cell] | join(" | ")) | \(fig($s; "to_best_plain"; $c) | if . == null then "–" else "\(figure) (\(.against | build_name)\(largest_of_m))" end) | \(fig($s; "to_own_plain"; $c) | if . == null then "–" else "\(shown) (\(.against.form | form_name)\(largest_of_m))" end) |"),
   "")
