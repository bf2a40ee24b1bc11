# Joins two outputs of fit.jq ($a and $b) series by series, in A's order with B's other
# series after them. --arg mode table prints the Markdown table; --arg mode summary prints
# the lines for stderr.

def LIMIT: 0.05;
def fixed2: if . == null then "–" else (. * 100 | round / 100
  | (if . < 0 then "-" else "" end) as $sign | fabs | tostring
  | if test("\\.") then (. + "0" | capture("(?<v>[0-9]+\\.[0-9]{2})").v) else . + ".00" end
  | $sign + .) end;
def flagged: (.flags.off_line | length) > 0 or (.flags.noisy | length) > 0 or .flags.off_order != null;
def mark: if flagged then " ⚠" else "" end;

[($a + $b) | map({algorithm, shape})
 | reduce .[] as $key ([]; if index([$key]) then . else . + [$key] end) | .[]
 | . as $key
 | {algorithm, shape,
    a: first($a[] | select(.algorithm == $key.algorithm and .shape == $key.shape)),
    b: first($b[] | select(.algorithm == $key.algorithm and .shape == $key.shape))}
 | .difference = (if .a.exponent != null and .b.exponent != null
                  then .b.exponent - .a.exponent else null end)]
| if $ARGS.named.mode == "summary" then
    (map(select(.difference == null or (.difference | fabs) > LIMIT))) as $far
    | ($far[] | "\(.algorithm)/\(.shape): " + (if .difference == null then "in one result only"
               else "exponent \(.a.exponent | fixed2) in A, \(.b.exponent | fixed2) in B" end)),
      "\($far | length) of \(length) series differ by more than \(LIMIT)"
  else
    "| algorithm | shape | exponent A | exponent B | B − A |",
    "|---|---|---:|---:|---:|",
    (.[] | "| \(.algorithm) | \(.shape) | \(.a.exponent | fixed2)\(.a // {flags: {off_line: [], noisy: []}} | mark) | \(.b.exponent | fixed2)\(.b // {flags: {off_line: [], noisy: []}} | mark) | \(.difference | fixed2)\(if .difference == null or (.difference | fabs) > LIMIT then " ⚠" else "" end) |")
  end
