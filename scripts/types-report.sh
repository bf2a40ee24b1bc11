#!/usr/bin/env bash
# Usage: scripts/types-report.sh [OUTDIR] [sortbench-types flags...]
#
# Builds sortbench-types (Release) and runs its report, sortbench-types --report=OUTDIR,
# which runs the types study in sweeps and writes OUTDIR (default: types-report/):
#   types.json   every sweep's Google Benchmark results in one file, each run marked with
#                its sweep, and the analysis (types/analysis.h), every estimate with its
#                interval and the coverage it has
#   grid.gp      the grid's gnuplot script, and grid.dat, its data: every type's sorts at
#                the common size, over the type's fastest sort, with its interval;
#                `cd OUTDIR && gnuplot grid.gp` draws it again
#   grid.png     the grid, drawn by gnuplot (or GNUPLOT when set); without it the report
#                says so in one line and holds the rest
#   types.md     the grid, each type's ranking, its time per element, the exponents, where
#                each sort overtakes insertion sort, and the comparisons and moves
#
# A sweep is one run of sortbench-types, a process of its own: every benchmark once, for a
# short time each. What the sweeps cost decides how many run, so that all of them, and the
# report's tail, end within BUDGET seconds from the end of the build (at least one, at most
# MAX_SWEEPS); nothing that a sweep measures but its time decides it, so the intervals keep
# their coverage. SWEEPS forces that many sweeps instead. BUDGET, MAX_SWEEPS and SWEEPS,
# when set, become --budget, --max-sweeps and --sweeps, which replace the program's
# defaults (sortbench-types --help gives them, and refuses a value out of their rules); a
# budget below one sweep is refused, and one that leaves every interval out is said in one
# line before anything runs. A line on standard error says which sweep runs and the time
# left, at least every 10 s; Ctrl-C ends the sweep and leaves OUTDIR as it was, with
# nothing beside it. Flags go to every sweep, e.g. --benchmark_filter=REGEX for some
# benchmarks only. The report is built in a temporary folder beside OUTDIR and replaces
# OUTDIR as a whole, only when every step has succeeded; a failed run says why in one line
# and leaves an existing report as it was. OUTDIR must be new, empty, or hold nothing but a
# report's own files. SORTBENCH_TYPES, when set, names a sortbench-types binary to run
# instead of building one. The script names missing Debian packages in one line and
# installs them only when INSTALL=1 is set.
set -euo pipefail

script_name="types-report"
# shellcheck source=scripts/lib/outdir.sh
. "$(dirname "$0")/lib/outdir.sh"

limits=()
[ -z "${BUDGET:-}" ] || limits+=(--budget="$BUDGET")
[ -z "${MAX_SWEEPS:-}" ] || limits+=(--max-sweeps="$MAX_SWEEPS")
[ -z "${SWEEPS:-}" ] || limits+=(--sweeps="$SWEEPS")

root=$(cd "$(dirname "$0")/.." && pwd)
outdir=${1:-types-report}
shift || true

require cmake ninja-build build-essential libbenchmark-dev nlohmann-json3-dev

program=${SORTBENCH_TYPES:-}
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset release > /dev/null &&
    cmake --build --preset release --target sortbench-types > /dev/null) ||
    fail "building sortbench-types failed"
  program="$root/build/release/sortbench-types"
fi
[ -x "$program" ] || fail "$program is not an executable"

command=$(command_line ${BUDGET:+"BUDGET=$BUDGET"} ${MAX_SWEEPS:+"MAX_SWEEPS=$MAX_SWEEPS"} \
  ${SWEEPS:+"SWEEPS=$SWEEPS"} scripts/types-report.sh "$outdir" "$@")
exec "$program" --report="$outdir" "${limits[@]}" --command="$command" "$@"
