# shellcheck shell=bash
# Sourced by the scaling study's scripts. fit RESULTS.json writes the fit of a
# sortbench-scaling result on standard output: each series' exponent with its interval,
# its flags and the time of each size, as `sortbench-scaling --fit` computes them
# (scaling/fit.h documents the output). The program is SORTBENCH_SCALING when set, and
# otherwise the one that scripts/scaling-report.sh builds, build/release/sortbench-scaling.
# Where there is no such program, or the fit fails, one line on stderr says why and fit
# returns 1.
fit() {
  local program=${SORTBENCH_SCALING:-}
  if [ -z "$program" ]; then
    program="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/release/sortbench-scaling"
  fi
  if [ ! -x "$program" ]; then
    echo "$program is not an executable: set SORTBENCH_SCALING to the sortbench-scaling to fit with" >&2
    return 1
  fi
  "$program" --fit < "$1"
}
