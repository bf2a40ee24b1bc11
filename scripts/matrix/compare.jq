# Joins the figures of two matrices (--slurpfile a A.json --slurpfile b B.json, each as
# figures.jq leaves it), figure by figure, in A's order with B's other figures after them:
# both figures with their intervals, the ratio of B's median to A's, and whether the
# intervals are apart (a difference) or overlap (no difference shown). A figure is the
# largest ratio of its family, so it names what it divides by; where that differs between
# A and B the two figures are not comparable, and the row says so instead. --arg mode
# table prints the Markdown table; --arg mode summary prints the lines for stderr.

include "stats" {search: "../lib"};
include "format" {search: "../lib"};

def key: {sort, figure, compiler};
def figure_name: {"to_best_plain": "tuned / plain builds", "to_own_plain": "tuned / own plain",
                  "spread": "spread"}[.] // .;
# What a figure divides by: the plain build, or for a spread the pair of compilers.
def denominator: if .figure == "spread" then "\(.slower) over \(.against.compiler)"
  else "\(.against.compiler) \(.against.form)" end;

$a[0] as $a | $b[0] as $b
| [($a.figures + $b.figures) | map(key)
 | reduce .[] as $k ([]; if index([$k]) then . else . + [$k] end) | .[]
 | . as $k
 | $k + {a: first($a.figures[] | select(key == $k)), b: first($b.figures[] | select(key == $k))}
 | .ratio = (if .a != null and .b != null then .b.median / .a.median else null end)
 | .moved = (.ratio != null and (.a | denominator) != (.b | denominator))
 | .words = (if .ratio == null then "in one matrix only"
             elif .moved then "divides by another build: \(.a | denominator) in A, \(.b | denominator) in B"
             else comparison_words(.a.interval; .b.interval) end)]
| if $ARGS.named.mode == "summary" then
    map(select(.ratio != null and (.moved | not))) as $both
    | ($both | map(select(apart(.a.interval; .b.interval)))) as $apart
    | map(select(.moved)) as $moved
    | ($apart[] | "\(.sort) \(.figure | figure_name)\(if .compiler then " \(.compiler)" else "" end): \(.a | with_interval(.median)) in A, \(.b | with_interval(.median)) in B: \(.words)"),
      ($moved[] | "\(.sort) \(.figure | figure_name)\(if .compiler then " \(.compiler)" else "" end): \(.words)"),
      "\($both | length) figures compared: \($apart | length) with intervals apart (a difference), \(($both | length) - ($apart | length)) with intervals that overlap (no difference shown); \($moved | length) figures divide by another build in B. Each interval covers its median with the probability its coverage gives, so among many figures some stand apart by chance alone.",
      (map(select(.ratio == null)) | select(length > 0) | "\(length) figures are in one matrix only")
  else
    "| sort | figure | compiler | A | B | B / A | intervals |",
    "|---|---|---|---|---|---:|---|",
    (.[] | "| \(.sort) | \(.figure | figure_name) | \(.compiler // "–") | \(.a | with_interval(.median)) | \(.b | with_interval(.median)) | \(.ratio | fixed(3)) | \(.words) |")
  end
