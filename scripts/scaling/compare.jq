# Joins two fits of sortbench-scaling --fit (--slurpfile a and b) series by series, in A's
# order with B's other series after them. For each: both exponents with their intervals, the difference, and
# whether the intervals are apart (a difference) or overlap (no difference shown;
# scripts/lib/stats.jq). --arg mode table prints the Markdown table; --arg mode summary
# prints the lines for stderr.

include "stats" {search: "../lib"};
include "format" {search: "../lib"};

# Differences larger than this are marked, apart from what the intervals say.
def LIMIT: 0.05;

$a[0] as $a | $b[0] as $b
| [($a.series + $b.series) | map({algorithm, shape})
 | reduce .[] as $key ([]; if index([$key]) then . else . + [$key] end) | .[]
 | . as $key
 | {algorithm, shape,
    a: first($a.series[] | select(.algorithm == $key.algorithm and .shape == $key.shape)),
    b: first($b.series[] | select(.algorithm == $key.algorithm and .shape == $key.shape))}
 | .difference = (if .a.exponent != null and .b.exponent != null
                  then .b.exponent - .a.exponent else null end)
 | .apart = (if .difference == null then null else apart(.a.interval; .b.interval) end)
 | .words = (if .difference == null then "in one result only"
             else comparison_words(.a.interval; .b.interval) end)]
| if $ARGS.named.mode == "summary" then
    map(select(.difference != null)) as $both
    | (map(select(.difference == null or (.difference | fabs) > LIMIT or .apart))[]
       | "\(.algorithm)/\(.shape): " + (if .difference == null then "in one result only"
         else "exponent \(.a | with_interval(.exponent)) in A, \(.b | with_interval(.exponent)) in B: \(.words)" end)),
      "\($both | length) series compared: \($both | map(select(.apart)) | length) with intervals apart (a difference), \($both | map(select(.apart | not)) | length) with intervals that overlap (no difference shown)",
      "\($both | map(select((.difference | fabs) > LIMIT)) | length) of \($both | length) series differ by more than \(LIMIT)"
  else
    "| algorithm | shape | exponent A | exponent B | B − A | intervals |",
    "|---|---|---|---|---:|---|",
    (.[] | "| \(.algorithm) | \(.shape) | \(.a | with_interval(.exponent)) | \(.b | with_interval(.exponent)) | \(.difference | fixed2)\(if .difference != null and (.difference | fabs) > LIMIT then " ⚠" else "" end) | \(.words)\(if .apart then " ⚠" else "" end) |")
  end
