# Formats matrix.json (collect.jq, then figures.jq) as Markdown: how it was made, what the
# host did, the verdicts on its claims, a summary per sort, then each sort's figures under
# every compiler. Every figure is written as its median with its interval,
# "0.77 [0.75, 0.78]".

include "format" {search: "../lib"};
include "stats" {search: "../lib"};

def form_name: {"tuned": "tuned", "plain_O2": "plain -O2", "plain_release": "plain, Release flags"}[.] // .;
def build_name: "\(.compiler) \(.form | form_name)";
def verdict_mark: if .verdict == null then "" else " **\(.verdict)**" end;
def figure: with_interval(.median) + verdict_mark;
def names: if length == 0 then "none" else join("; ") end;
def percent: . * 100 | round | "\(.) %";

. as $m
| ($m.forms // "tuned") as $f
| (($f[0:1] | ascii_upcase) + $f[1:]) as $F
| ($m.figures | map(.coverage) | min) as $coverage
| def time($s; $c; $form): first($m.times[] | select(.sort == $s and .compiler == $c and .form == $form));
  def fig($s; $kind; $c): first($m.figures[] | select(.sort == $s and .figure == $kind and .compiler == $c));
  def count($v): [$m.figures[] | select(.verdict == $v)] | length;
  # A form's time in the quiet rounds, and in the slow ones where the two intervals are apart.
  def cell: if . == null or .quiet == null then "–"
    else (.quiet | with_interval(.median; ms))
         + (if .slow != null and apart(.quiet.interval; .slow.interval)
            then "; slow: \(.slow | with_interval(.median; ms))" else "" end) end;
"# \($F) sorts against the plain loops under \($m.compilers | length) compilers\(if ($m.target // "x86-64") == "x86-64" then "" else ", \($m.target)" end)",
"",
"CPU: \($m.cpu_model), \($m.num_cpus) cores, \($m.date | split("T")[0]). \($m.rounds | length) rounds in \($m.processes) processes of the harness (built by \($m.harness))"
  + (if $m.stopping then ", \($m.stopping.seconds) s of rounds (ended by: \($m.stopping.reason))" else "" end)
  + ". In each round every compiler's build of one sort runs every form once, on the data set, in an order shuffled afresh; each process's seed is in `matrix.json`.",
"",
(if $m.command then "Made with `\($m.command)`.", "" else empty end),
"Compilers: \([$m.compilers[] | "\(.) (\($m.compiler_versions[.]))"] | join(", ")).",
"",
"Bubble sort's pass: \([$m.compilers[] | "\(.) \($m.bubble_kernels[.] // ["unknown"] | join(" and "))"] | join(", ")).",
"",
"Only the rounds that ran at the host's quiet speed count (`quiet_rounds` in `scripts/lib/stats.jq`). A ratio of two forms is the median of their paired ratios over those rounds, with its interval from the order statistics: \(($coverage * 100) | floor) % coverage or more (`scripts/matrix/figures.jq`).",
"",
"| sort | rounds | quiet | ran slow |",
"|---|---:|---:|---:|",
($m.host[] | "| \(.sort) | \(.rounds) | \(.quiet) | \(.slow_share | percent) |"),
"",
"Claims: every \($f) sort within \($m.rules.limits.ratio | fixed2) × every plain build (every compiler's, at -O2 and at the Release flags), and every pair of compilers' \($f) sorts within \($m.rules.limits.spread | fixed2) × of each other. A claim **holds** when the interval of every one of its ratios lies within the limit, **fails** when the interval of one of them, widened for their number (Bonferroni), lies wholly beyond it, and is **undecided** otherwise. Each figure below is the largest ratio of its claim, and names what it divides by.",
"",
"Verdicts: \(count("holds")) hold, \(count("fails")) fail, \(count("undecided")) undecided.",
"",
"- Failed: \($m.claims.failed | names).",
"- Undecided: \($m.claims.undecided | names).",
"- Not settled when the rounds stopped (undecided, or an interval reaching beyond ±\($m.rules.precision * 100 | round) % of its figure): \($m.unsettled | names).",
"",
"| sort | \($f) / plain builds, best and worst compiler | spread of \($f) across compilers |",
"|---|---|---|",
($m.sorts[] as $s
 | [$m.figures[] | select(.sort == $s and .figure == "to_best_plain")] as $r
 | select($r | length > 0)
 | "| \($s) | \($r | min_by(.median) | "\(figure) (\(.compiler), against \(.against | build_name))") to \($r | max_by(.median) | "\(figure) (\(.compiler), against \(.against | build_name))") | \(fig($s; "spread"; null) | if . == null then "–" else "\(figure) (\(.slower) over \(.against.compiler))" end) |"),
"",
"Times below are in ms: the median over the quiet rounds with its interval, and over the slow rounds where the two intervals are apart.",
"",
($m.sorts[] as $s
 | "## \($s)",
   "",
   "| compiler | \($f) | \([$m.plain_forms[] | form_name] | join(" | ")) | \($f) / plain builds, largest | \($f) / own plain, largest |",
   "|---|---:|\([$m.plain_forms[] | "---:"] | join("|"))|---:|---:|",
   ($m.compilers[] as $c
    | "| \($c) | \([("tuned", $m.plain_forms[]) as $form | time($s; $c; $form) | cell] | join(" | ")) | \(fig($s; "to_best_plain"; $c) | if . == null then "–" else "\(figure) (\(.against | build_name))" end) | \(fig($s; "to_own_plain"; $c) | if . == null then "–" else "\(with_interval(.median)) (\(.against.form | form_name))" end) |"),
   "")
