# Formats the series of a fit (sortbench-scaling --fit, scaling/fit.h) as a Markdown
# table, in their order: each exponent with its interval and the sweeps it took, next to
# its order of growth and the exponents that order predicts over the sizes fitted, with a
# warning beside every exponent that the fit could not fully trust or that lies off its
# order. --argjson out_of_budget lists the series ("algorithm/shape") whose sweeps were
# cut short.
# With --arg mode warnings, prints instead one line per warning, for stderr.

include "format" {search: "../lib"};

($ARGS.named.out_of_budget // []) as $cut
# The warnings of one fit, as short phrases.
| def warnings:
    . as $fit
    | [(.flags.wide // empty
        | if .half_width == null then .reason else "interval ±\(.half_width | fixed2) (\(.reason))" end),
       (.flags.off_order // empty
        | "\(.by | fabs | fixed2) \(if .by < 0 then "below" else "above" end) \($fit.order)"),
       (select($cut | index(["\($fit.algorithm)/\($fit.shape)"]))
        | "cut short after \($fit.sweeps) sweeps")];
  def expected_text:
    if .expected[0] == .expected[1] then .expected[0] | fixed2
    else "\(.expected[0] | fixed2)–\(.expected[1] | fixed2)" end;
  def row:
    warnings as $w
    | "| \(.algorithm) | \(.shape) | \(with_interval(.exponent))\(if ($w | length) > 0 then " ⚠" else "" end) | \(.sweeps) | \(.fit_from)–\(.fit_to) (\(.fit_points)) | \(.order) (\(expected_text)) | \($w | join("; ")) |";
  if $ARGS.named.mode == "warnings" then
    (.series[] | . as $fit | warnings[] | "\($fit.algorithm)/\($fit.shape): \(.)")
  else
    "| algorithm | shape | exponent [interval] | sweeps | fitted over n (sizes) | order (its exponent there) | warnings |",
    "|---|---|---|---:|---|---|---|",
    (.series[] | row)
  end
