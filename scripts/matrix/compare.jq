# Joins the figures of two matrices (--slurpfile a A.json --slurpfile b B.json, each as
# figures.jq leaves it), figure by figure, in A's order with B's other figures after them:
# both figures with their intervals, the ratio of B's median to A's, and whether the
# intervals are apart (a difference) or overlap (no difference shown). A figure is the
# largest ratio of its family, so it names what it divides by. Where that differs between
# A and B, the row says so, and compares A's figure with B's ratio over the same build
# instead, from B's family: two figures over different builds are not comparable.
# --arg mode table prints the Markdown table; --arg mode summary prints the lines for
# stderr.

include "stats" {search: "../lib"};
include "format" {search: "../lib"};

def key: {sort, figure, compiler};
def figure_name: {"to_best_plain": "tuned / plain builds", "to_own_plain": "tuned / own plain",
                  "spread": "spread"}[.] // .;
# What a figure divides by: the plain build, or for a spread the pair of compilers.
def denominator: if .slower then "\(.slower) over \(.against.compiler)"
  else "\(.against.compiler) \(.against.form)" end;
# The same for matching, whichever compiler of a pair was the slower.
def pair_key: if .slower then [.slower, .against.compiler] | sort
  else [.against.compiler, .against.form] end;
# A spread's ratio turned, where needed, to read as $x's: its slower over its faster.
def as_in($x): if .slower != null and .slower != $x.slower
  then .median = 1 / .median | .interval = [1 / .interval[1], 1 / .interval[0]] else . end;

$a[0] as $a | $b[0] as $b
| [($a.figures + $b.figures) | map(key)
 | reduce .[] as $k ([]; if index([$k]) then . else . + [$k] end) | .[]
 | . as $k
 | $k + {a: first($a.figures[] | select(key == $k)), b: first($b.figures[] | select(key == $k))}
 | .moved = (.a != null and .b != null and (.a | pair_key) != (.b | pair_key))
 # B's ratio over the build that A's figure divides by, read as A's.
 | .b_same = (.a as $x | if .moved then (.a | pair_key) as $d
                                           | first(.b.family[]? | select(pair_key == $d))
                         else .b end
              | if . != null and $x != null then as_in($x) else . end)
 | .ratio = (if .a != null and .b_same != null then .b_same.median / .a.median else null end)
 | .words = (if .a == null or .b == null then "in one matrix only"
             elif .b_same == null then "divides by another build: \(.a | denominator) in A, \(.b | denominator) in B"
             else (if .moved then "B's largest divides by \(.b | denominator); over \(.a | denominator): " else "" end)
                  + comparison_words(.a.interval; .b_same.interval) end)]
| if $ARGS.named.mode == "summary" then
    map(select(.ratio != null)) as $both
    | ($both | map(select(apart(.a.interval; .b_same.interval)))) as $apart
    | ($apart[] | "\(.sort) \(.figure | figure_name)\(if .compiler then " \(.compiler)" else "" end): \(.a | with_interval(.median)) in A, \(.b_same | with_interval(.median)) in B: \(.words)"),
      "\($both | length) figures compared: \($apart | length) with intervals apart (a difference), \(($both | length) - ($apart | length)) with intervals that overlap (no difference shown); \(map(select(.moved)) | length) of them over another build than B's largest ratio. Each interval covers its median with the probability its coverage gives, so among many figures some stand apart by chance alone.",
      (map(select(.ratio == null)) | select(length > 0) | "\(length) figures could not be compared: in one matrix only, or over a build B did not time")
  else
    "| sort | figure | compiler | A | B | B / A | intervals |",
    "|---|---|---|---|---|---:|---|",
    (.[] | "| \(.sort) | \(.figure | figure_name) | \(.compiler // "–") | \(.a | with_interval(.median)) | \(.b_same | with_interval(.median)) | \(.ratio | fixed(3)) | \(.words) |")
  end
