# shellcheck shell=bash
# Sourced by the scaling study's scripts. The program is SORTBENCH_SCALING when set, and
# otherwise the one that scripts/scaling-report.sh builds, build/release/sortbench-scaling.
#   scaling_program     prints its path, or says in one line on stderr that there is no
#                       such program and returns 1;
#   fit RESULTS.json    writes the fit of a sortbench-scaling result on standard output:
#                       each series' exponent with its interval, its flags and the time of
#                       each size, as `sortbench-scaling --fit` computes them
#                       (scaling/fit.h documents the output); where the fit fails, one line
#                       on stderr says why and fit returns 1.
scaling_program() {
  local program=${SORTBENCH_SCALING:-}
  if [ -z "$program" ]; then
    program="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/release/sortbench-scaling"
  fi
  if [ ! -x "$program" ]; then
    echo "$program is not an executable: set SORTBENCH_SCALING to the sortbench-scaling to fit with" >&2
    return 1
  fi
  echo "$program"
}
fit() {
  local program
  program=$(scaling_program) || return 1
  "$program" --fit < "$1"
}
