# How the scaling tools write numbers: included by table.jq and compare.jq.

# A number with two decimals ("1.05", "-0.01"), or "–" for none.
def fixed2: if . == null then "–" else (. * 100 | round / 100
  | (if . < 0 then "-" else "" end) as $sign | fabs | tostring
  | if test("\\.") then (. + "0" | capture("(?<v>[0-9]+\\.[0-9]{2})").v) else . + ".00" end
  | $sign + .) end;

# A fit's exponent with its interval ("2.00 [1.98, 2.02]"), or "–" for no fit.
def with_interval: if . == null then "–"
  else "\(.exponent | fixed2) [\(.interval[0] | fixed2), \(.interval[1] | fixed2)]" end;
