# Formats the output of fit.jq as a Markdown table, next to the textbook order of growth.

def algorithms: ["bubble", "select", "insert", "shell", "quick", "std_sort"];
def shapes: ["random", "ascending", "descending", "few_distinct", "all_equal"];

def textbook($algorithm; $shape):
  if $algorithm == "bubble" or $algorithm == "select" then "n²"
  elif $algorithm == "insert" then
    (if $shape == "ascending" or $shape == "all_equal" then "n" else "n²" end)
  elif $algorithm == "shell" then
    (if $shape == "ascending" or $shape == "all_equal" then "n log n" else "n^1.25 to n^1.5" end)
  elif $algorithm == "quick" then
    (if $shape == "ascending" or $shape == "descending" then "n²" else "n log n" end)
  else "n log n" end;

def fixed2: if . == null then "–" else (. * 100 | round / 100 | tostring
  | if test("\\.") then (. + "0" | capture("(?<v>-?[0-9]+\\.[0-9]{2})").v) else . + ".00" end) end;

def row($fit):
  "| \($fit.algorithm) | \($fit.shape) | \($fit.exponent | fixed2) | \($fit.fit_from)–\($fit.fit_to) (\($fit.fit_points)) | \($fit.exponent_all | fixed2) | \($fit.last_doubling | fixed2) | \(textbook($fit.algorithm; $fit.shape)) | \($fit.series[0].n)–\($fit.series | last.n) (\($fit.points)) |";

. as $fits
| "| algorithm | shape | exponent | fitted over n (sizes) | exponent, all n | last doubling | textbook order | n (sizes) |",
  "|---|---|---:|---|---:|---:|---|---|",
  (algorithms[] as $a | shapes[] as $s
   | $fits[] | select(.algorithm == $a and .shape == $s) | row(.))
