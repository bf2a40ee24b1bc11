# Joins two outputs of fit.jq ($a and $b) series by series, in A's order with B's other
# series after them. For each: both exponents with their intervals, the difference, and
# whether the intervals overlap, which is the test of a real difference: two runs of one
# machine differ by noise alone when their intervals overlap. --arg mode table prints the
# Markdown table; --arg mode summary prints the lines for stderr.

include "format" {search: "./"};

def LIMIT: 0.05;
def overlap($x; $y): $x.interval[0] <= $y.interval[1] and $y.interval[0] <= $x.interval[1];

[($a.series + $b.series) | map({algorithm, shape})
 | reduce .[] as $key ([]; if index([$key]) then . else . + [$key] end) | .[]
 | . as $key
 | {algorithm, shape,
    a: first($a.series[] | select(.algorithm == $key.algorithm and .shape == $key.shape)),
    b: first($b.series[] | select(.algorithm == $key.algorithm and .shape == $key.shape))}
 | .difference = (if .a.exponent != null and .b.exponent != null
                  then .b.exponent - .a.exponent else null end)
 | .overlap = (if .difference == null then null else overlap(.a; .b) end)]
| if $ARGS.named.mode == "summary" then
    (map(select(.difference == null or (.difference | fabs) > LIMIT or (.overlap | not)))) as $far
    | ($far[] | "\(.algorithm)/\(.shape): " + (if .difference == null then "in one result only"
               else "exponent \(.a | with_interval) in A, \(.b | with_interval) in B"
                    + (if .overlap then "" else ": the intervals do not overlap" end) end)),
      "\(map(select(.difference != null and (.difference | fabs) > LIMIT)) | length) of \(length) series differ by more than \(LIMIT)",
      "\(map(select(.overlap == false)) | length) of \(length) series have intervals that do not overlap"
  else
    "| algorithm | shape | exponent A | exponent B | B − A | intervals overlap |",
    "|---|---|---|---|---:|---|",
    (.[] | "| \(.algorithm) | \(.shape) | \(.a | with_interval) | \(.b | with_interval) | \(.difference | fixed2)\(if .difference != null and (.difference | fabs) > LIMIT then " ⚠" else "" end) | \(if .overlap == null then "–" elif .overlap then "yes" else "no ⚠" end) |")
  end
