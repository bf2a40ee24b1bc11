# Joins the figures of two matrices (--slurpfile a A.json --slurpfile b B.json, each as
# sortbench-matrix --figures leaves it), figure by figure, in A's order with B's other figures after them.
# A figure is the largest ratio of its family and names what it divides by; both matrices
# keep every ratio of the family (family), so each row compares the same ratio in both:
# the one over the build that A's figure divides by (for a spread, the same pair of
# compilers, read as A's slower over its faster), each with its own interval. It gives
# both with their intervals, the ratio of B's median to A's, and whether the intervals are
# apart (a difference) or overlap (no difference shown); where either interval could not
# reach its confidence, it calls no difference. --arg mode table prints the Markdown table;
# --arg mode summary prints the lines for stderr.

include "stats" {search: "../lib"};
include "format" {search: "../lib"};

def key: {sort, figure, compiler};
def figure_name: {"to_best_plain": "tuned / plain builds", "to_own_plain": "tuned / own plain",
                  "spread": "spread"}[.] // .;
# What a ratio divides by: the plain build, or for a spread the pair of compilers.
def denominator: if .slower then "\(.slower) over \(.against.compiler)"
  else "\(.against.compiler) \(.against.form)" end;
# The same for matching, whichever compiler of a pair was the slower.
def pair_key: if .slower then [.slower, .against.compiler] | sort
  else [.against.compiler, .against.form] end;
# A spread's ratio turned, where needed, to read as $x's: its slower over its faster.
def as_in($x): if .slower != null and .slower != $x.slower and .median != null
  then .median = 1 / .median | .interval |= (if . == null then null else [1 / .[1], 1 / .[0]] end)
  else . end;
def member_over($d): first(.family[]? | select(pair_key == $d));
def shown: if . == null or .median == null then "–" elif .sure then with_interval(.median)
  else "\(.median | fixed2) (\(.rounds) quiet round\(if .rounds == 1 then "" else "s" end): too few for an interval)" end;

$a[0] as $a | $b[0] as $b
| [($a.figures + $b.figures) | map(key)
 | reduce .[] as $k ([]; if index([$k]) then . else . + [$k] end) | .[]
 | . as $k
 | $k + {a: first($a.figures[] | select(key == $k)), b: first($b.figures[] | select(key == $k))}
 | (.a | if . == null then null else pair_key end) as $d
 | .a_same = (if .a == null then null else .a | member_over($d) end)
 | .a_same as $am
 | .b_same = (if .b == null or $am == null then null
              else .b | member_over($d) | if . == null then null else as_in($am) end end)
 | .moved = (.a != null and .b != null and (.b | pair_key) != $d)
 | .comparable = (.a_same != null and .b_same != null)
 | .sure = (.comparable and .a_same.sure and .b_same.sure)
 | .ratio = (if .comparable and .a_same.median != null and .b_same.median != null
            then .b_same.median / .a_same.median else null end)
 | .words = (if .a == null or .b == null then "in one matrix only"
             elif .b_same == null then "B has no ratio over \(.a | denominator)"
             elif .sure | not then "too few rounds for an interval: no comparison"
             else (if .moved then "B's largest divides by \(.b | denominator); over \(.a | denominator): " else "" end)
                  + comparison_words(.a_same.interval; .b_same.interval) end)]
| if $ARGS.named.mode == "summary" then
    map(select(.sure)) as $both
    | ($both | map(select(apart(.a_same.interval; .b_same.interval)))) as $apart
    | ($apart[] | "\(.sort) \(.figure | figure_name)\(if .compiler then " \(.compiler)" else "" end): \(.a_same | shown) in A, \(.b_same | shown) in B: \(.words)"),
      "\($both | length) figures compared: \($apart | length) with intervals apart (a difference), \(($both | length) - ($apart | length)) with intervals that overlap (no difference shown); \(map(select(.moved)) | length) of them over another build than B's largest ratio. Each interval covers its median with \(CONFIDENCE * 100 | round) % or more, so among many figures some stand apart by chance alone.",
      (map(select(.sure | not)) | select(length > 0) | "\(length) figures could not be compared: in one matrix only, over a build B did not time, or with too few rounds for an interval")
  else
    "| sort | figure | compiler | over | A | B | B / A | intervals |",
    "|---|---|---|---|---|---|---:|---|",
    (.[] | "| \(.sort) | \(.figure | figure_name) | \(.compiler // "–") | \(if .a then .a | denominator else "–" end) | \(.a_same | shown) | \(.b_same | shown) | \(.ratio | fixed(3)) | \(.words) |")
  end
