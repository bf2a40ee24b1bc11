# Formats the output of fit.jq as a Markdown table, in its order, next to the textbook
# order of growth, with a warning beside every exponent that the fit could not fully trust.
# With --arg mode warnings, prints instead one line per warning, for stderr.

def fixed2: if . == null then "–" else (. * 100 | round / 100 | tostring
  | if test("\\.") then (. + "0" | capture("(?<v>-?[0-9]+\\.[0-9]{2})").v) else . + ".00" end) end;
def percent: . * 100 | round | if . >= 0 then "+\(.) %" else "\(.) %" end;

# The warnings of one fit, as short phrases.
def warnings:
  [(.flags.off_line[] | "n = \(.n) strays \(.deviation | percent) from the line, left out"),
   (.flags.noisy[] | "n = \(.n): second-fastest run \(.spread | percent) slower"),
   (.flags.off_order // empty
    | "\(.by | fabs | fixed2) \(if .by < 0 then "below" else "above" end) n^\(.power)")];

def row($fit):
  ($fit | warnings) as $w
  | "| \($fit.algorithm) | \($fit.shape) | \($fit.exponent | fixed2)\(if ($w | length) > 0 then " ⚠" else "" end) | \($fit.fit_from)–\($fit.fit_to) (\($fit.fit_points)) | \($fit.exponent_all | fixed2) | \($fit.last_doubling | fixed2) | \($fit.order) | \($fit.series[0].n)–\($fit.series | last.n) (\($fit.points)) | \($w | join("; ")) |";

if $ARGS.named.mode == "warnings" then
    (.[] | . as $fit | warnings[] | "\($fit.algorithm)/\($fit.shape): \(.)")
  else
    "| algorithm | shape | exponent | fitted over n (sizes) | exponent, all n | last doubling | textbook order | n (sizes) | warnings |",
    "|---|---|---:|---|---:|---:|---|---|---|",
    (.[] | row(.))
  end
