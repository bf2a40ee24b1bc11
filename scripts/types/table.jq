# Formats the analysis of the types study (sortbench-types --analyze) as Markdown: the grid
# picture, the time per element of every type and sort at the common size with its interval
# and its ratio to the type's fastest sort, each type's ranking, the exponents, the
# crossovers with insertion sort, and the counts. --arg command, --arg cpu and --arg date
# say how and where the report was made; --argjson pictures false says that the grid was
# not drawn.

include "format" {search: "../lib"};

def ns: if . == null then "–" elif . >= 100 then fixed(0) elif . >= 10 then fixed(1) else fixed(2) end;
def cell($t; $s): first(.cells[] | select(.type == $t and .sort == $s)) // null;
def size_text: if . == null then "–" elif . == "above" then "above" elif type == "number" then
  (if (. | floor) == . then "\(.)" else fixed(0) end) else "\(.)" end;
def crossover_text($largest; $smallest):
  if . == null then "–"
  else (if .median == "above" then "above \($largest)"
        elif .median == $smallest then "at or below \($smallest)"
        else "\(.median | size_text)" end)
       + (if .sure then " [\(.interval | map(if . == "above" then "above \($largest)" else size_text end) | join(", "))]"
          else " (\(.sweeps) sweep\(if .sweeps == 1 then "" else "s" end): too few for an interval)" end) end;

. as $a
| ($a.rules.small_sizes | last) as $largest
| ($a.rules.small_sizes | first) as $smallest
| "# What a comparison and a move cost: the sorts on \($a.types | length) element types",
  "",
  "CPU: \($ARGS.named.cpu // "unknown"), \(($ARGS.named.date // "") | split("T")[0]). \($a.sweeps) sweeps, their number fixed from the first sweep's time alone; \(if $a.quiet then "\($a.quiet.share_set_aside * 100 | fixed(0)) % of the times were set aside as run in a slow phase of the host, judged by the same benchmark's times in the sweeps just before and after (`stats/`), and count nowhere" else "every time counts" end). Every sort of the table runs as its generic template (`algorithms/`), beside `std::sort` and `std::stable_sort`, on the same keys made into each type (`types/element_types.h`): distinct keys in random order, so that every sort makes the same comparisons, with the same outcomes, on every type.",
  "",
  (if $ARGS.named.command then "Made with `\($ARGS.named.command)`.", "" else empty end),
  (if $ARGS.named.pictures == false
   then "(The grid of this report was not drawn: gnuplot was not found when it was made.)"
   else "![Each type's sorts at n = \($a.rules.common_n), relative to its fastest](grid.png)" end),
  "",
  "## Time per element at n = \($a.rules.common_n)",
  "",
  "Each cell: ns per element, the median over the sweeps where it ran quiet with its interval, and the time over the type's fastest sort's (×), taken sweep by sweep where both ran quiet, with its interval. Intervals of \($a.rules.confidence * 100 | round) % coverage or more (`stats/`); none where too few sweeps can reach it.",
  "",
  "| type | \($a.sorts | join(" | ")) |",
  "|---|\($a.sorts | map("---:") | join("|"))|",
  ($a.types[] as $t
   | "| \($t) | \([$a.sorts[] as $s | $a | cell($t; $s)
       | if . == null then "–"
         else "\(.per_element | with_interval(.median; ns)) · \(.relative | with_interval(.median))×" end]
       | join(" | ")) |"),
  "",
  "Ranking at n = \($a.rules.common_n), fastest first:",
  "",
  ($a.types[] as $t
   | "- \($t): \([$a.cells[] | select(.type == $t and .per_element != null)] | sort_by(.per_element.median)
       | map(.sort) | join(" < "))"),
  "",
  "## Exponents",
  "",
  "k of time ~ n^k, fitted in each sweep over the sizes from \($a.rules.common_n) up; the median over sweeps with its interval.",
  "",
  "| type | \($a.sorts | join(" | ")) |",
  "|---|\($a.sorts | map("---:") | join("|"))|",
  ($a.types[] as $t
   | "| \($t) | \([$a.sorts[] as $s | $a | cell($t; $s) | if . == null then "–" else .exponent | with_interval(.median) end] | join(" | ")) |"),
  "",
  "## Where a sort overtakes insertion sort",
  "",
  "The size n from which each sort is faster than insertion sort at every larger size of \($a.rules.small_sizes | map(tostring) | join(", ")): in each sweep the smallest such size (of the sizes that ran quiet, in the sweeps where those on either side of it did), then the median over those sweeps with its interval. \"above \($largest)\": not faster at \($largest) in most sweeps; \"at or below \($smallest)\": faster throughout.",
  "",
  "| type | \($a.crossing_sorts | join(" | ")) |",
  "|---|\($a.crossing_sorts | map("---") | join("|"))|",
  ($a.types[] as $t
   | "| \($t) | \([$a.crossing_sorts[] as $f | (first($a.crossovers[] | select(.type == $t and .sort == $f)) // null)
       | crossover_text($largest; $smallest)] | join(" | ")) |"),
  "",
  "## Comparisons and moves at n = \($a.rules.common_n)",
  "",
  "Counted on counting elements with the same keys as the timed inputs (`instrumentation/counted_element.h`): a move is every copy and move of an element, three to a swap. They are the same on every type (`tests/element_types_test.cpp`), as counted by the path that strings and records take; int32, int64 and double take the same path but in bubble sort, whose passes select the larger of two without a branch, two stores a step.",
  "",
  "| sort | comparisons | moves | moves per comparison |",
  "|---|---:|---:|---:|",
  ($a.sorts[] as $s | first($a.cells[] | select(.sort == $s and .comparisons != null)) // empty
   | "| \($s) | \(.comparisons | fixed(0)) | \(.moves | fixed(0)) | \(.moves / .comparisons | fixed2) |")
