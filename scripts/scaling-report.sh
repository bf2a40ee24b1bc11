#!/usr/bin/env bash
# Usage: scripts/scaling-report.sh [OUTDIR] [sortbench-scaling flags...]
#
# Builds sortbench-scaling (Release) and runs its report, sortbench-scaling --report=OUTDIR,
# which runs the scaling study in sweeps and writes OUTDIR (default: report/):
#   scaling.json    every sweep's Google Benchmark results in one file, each run marked
#                   with its sweep, the sweeps' settings in the context, and the fit of
#                   every series (its exponent and each size's time, each with its interval)
#   grid.png        the whole study in one picture: algorithms by shapes, each cell
#                   coloured by its exponent, with its interval or "no interval", the cells
#                   off their order marked
#   exponents.md    the grid first, then each series' exponent with its interval and its
#                   number of sweeps, next to its order, each sort's comparisons on its
#                   adversary's input beside random input's, and links to the plots; its
#                   warnings go to standard error too, folded by kind
#   <shape>.png     log-log plots of time per element against n, one per input shape,
#                   each size at the median of its sweeps with its interval as whiskers, or
#                   a ring where it has none
#   grid.gp, <shape>.gp, and grid.dat, <shape>.dat
#                   each picture's gnuplot script and its data: `cd OUTDIR && gnuplot
#                   grid.gp` draws it again
# The pictures are drawn by gnuplot (GNUPLOT, when set, names it); without it the report
# says so in one line and holds everything else.
#
# A sweep is one run of sortbench-scaling, a process of its own, over every series: each
# series' sizes one after another, each for the program's short time, so that a slow phase
# of the machine touches them alike. The sizes run up in odd sweeps and down in even ones,
# so that a drift within a sweep bends the slopes both ways and cancels in their median.
# Every series sweeps again until MAX_SWEEPS sweeps have run or the next sweep and the
# report's tail (the table and the plots) would end after BUDGET seconds from the end of
# the build, whatever its interval, so that the intervals keep their coverage
# (scaling/sweeps.h). The next sweep is expected to take as long as the last one at most,
# less the first one's counting of comparisons; the tail is timed once after the first
# sweep, and both estimates get a tenth more. After each sweep the fit says which series
# reached their target (enough sweeps, and an interval within it); a report that the
# budget cut short says about how much longer those that did not would need.
# The report names the series that were cut short. BUDGET and MAX_SWEEPS, when set in the
# environment, become --budget and --max-sweeps, which replace the program's defaults
# (sortbench-scaling --help gives them, and refuses a value out of their rules); a budget
# below one sweep is refused, and one that leaves every interval out is said in one line
# before anything runs. A line on standard error says which sweep runs and the time left,
# at least every 10 s. Ctrl-C (SIGINT or SIGTERM) ends the sweep and leaves OUTDIR as it
# was, with nothing beside it.
#
# Flags go to every sweep and override the program's defaults, e.g.
# --benchmark_filter=REGEX for some series or sizes only. The report is built in a
# temporary folder beside OUTDIR and replaces OUTDIR as a whole, only when every step has
# succeeded; a failed run says why in one line and leaves an existing report as it was.
# OUTDIR must be new, empty, or hold nothing but a report's own files. SORTBENCH_SCALING,
# when set, names a sortbench-scaling binary to run instead of building one. The script
# names missing Debian packages in one line and installs them only when INSTALL=1 is set.
set -euo pipefail

script_name="scaling-report"
# shellcheck source=scripts/lib/outdir.sh
. "$(dirname "$0")/lib/outdir.sh"

limits=()
[ -z "${BUDGET:-}" ] || limits+=(--budget="$BUDGET")
[ -z "${MAX_SWEEPS:-}" ] || limits+=(--max-sweeps="$MAX_SWEEPS")

root=$(cd "$(dirname "$0")/.." && pwd)
outdir=${1:-report}
shift || true

require cmake ninja-build build-essential libbenchmark-dev nlohmann-json3-dev

scaling=${SORTBENCH_SCALING:-}
if [ -z "$scaling" ]; then
  (cd "$root" && cmake --preset release > /dev/null &&
    cmake --build --preset release --target sortbench-scaling) ||
    fail "building sortbench-scaling failed"
  scaling="$root/build/release/sortbench-scaling"
fi
[ -x "$scaling" ] || fail "$scaling is not an executable"
# The budget counts from here, once the program is built: from the program's start.
exec "$scaling" --report="$outdir" "${limits[@]}" "$@"
