#!/usr/bin/env bash
# Usage: scripts/types-report.sh [OUTDIR] [sortbench-types flags...]
#
# Builds sortbench-types (Release) and runs its report, sortbench-types --report=OUTDIR,
# which runs the types study in sweeps and writes OUTDIR (default: types-report/):
#   types.json   every sweep's Google Benchmark results in one file, each run marked with
#                its sweep, and the analysis (types/analysis.h)
#   grid.gp      the grid's gnuplot script, and grid.dat, its data: every type's sorts at
#                the common size, over the type's fastest sort; `cd OUTDIR && gnuplot
#                grid.gp` draws it again
#   grid.png     the grid, drawn by gnuplot (or GNUPLOT when set); without it the report
#                says so in one line and holds the rest
#   types.md     the grid, each type's time per element and ranking, the exponents, where
#                each sort overtakes insertion sort, and the comparisons and moves
#
# A sweep is one run of sortbench-types, a process of its own: every benchmark once, for a
# short time each. The first sweep's time fixes how many sweeps run, so that all of them,
# and the report's tail, end within BUDGET seconds from the end of the build (at least one,
# at most MAX_SWEEPS); nothing that a sweep measures but its time decides it, so the
# intervals keep their coverage. SWEEPS forces that many sweeps instead. A line on standard
# error reports every sweep. Flags go to every sweep, e.g. --benchmark_filter=REGEX for some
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

budget=${BUDGET:-290}
max_sweeps=${MAX_SWEEPS:-25}
positive_whole BUDGET "$budget" seconds
positive_whole MAX_SWEEPS "$max_sweeps"
sweeps_flag=()
if [ -n "${SWEEPS:-}" ]; then
  positive_whole SWEEPS "$SWEEPS"
  sweeps_flag=(--sweeps="$SWEEPS")
fi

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

command=$(command_line ${BUDGET:+"BUDGET=$BUDGET"} ${SWEEPS:+"SWEEPS=$SWEEPS"} \
  scripts/types-report.sh "$outdir" "$@")
exec "$program" --report="$outdir" --budget="$budget" --max-sweeps="$max_sweeps" \
  "${sweeps_flag[@]}" --command="$command" "$@"
