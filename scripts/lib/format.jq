# How the scripts write numbers: included by the scaling study's and the matrix's tables.

# A number with $digits decimals ("1.05", "-0.01", "12"), or "–" for none.
def fixed($digits):
  if . == null then "–"
  else pow(10; $digits) as $scale
    | (fabs * $scale | round) as $r
    | ($r / $scale | floor) as $whole
    | ($r - $whole * $scale | tostring) as $fraction
    | (if . < 0 and $r > 0 then "-" else "" end)
      + (if $digits == 0 then "\($whole)"
         else "\($whole)." + ("0" * ($digits - ($fraction | length)) // "") + $fraction end)
  end;

def fixed2: fixed(2);

# A time in ms with three significant digits at least ("1465", "70.3", "2.73", "0.912").
def ms: if . == null then "–" elif . >= 100 then fixed(0) elif . >= 10 then fixed(1)
        elif . >= 1 then fixed(2) else fixed(3) end;

# A value with its interval ("2.00 [1.98, 2.02]"), the value alone with "(no interval)"
# where it has none, or "–" when there is no value. The input holds .interval; value picks
# the value from it, and format writes each number (fixed2 unless given).
def with_interval(value; format): if . == null or (value | . == null) then "–"
  elif .interval == null then "\(value | format) (no interval)"
  else "\(value | format) [\(.interval[0] | format), \(.interval[1] | format)]" end;
def with_interval(value): with_interval(value; fixed2);
