#!/usr/bin/env bash
# Usage: scripts/compiler-matrix.sh [OUTDIR] [--sorts=LABEL,...]
#
# Times every sort in all its forms under every compiler of the matrix, in one process at
# a time: tuned (or portable), and the plain loops at -O2 and at the Release flags. The
# compilers are the rows of matrix/compilers.txt for the target, each with its Debian
# package (named in one line when missing, and installed only when INSTALL=1 is set).
# Each builds the module of matrix/ (Release, in build/matrix-TARGET/COMPILER); the row
# marked harness also builds the harness, sortbench-matrix, which loads every compiler's
# module and times single calls of every build and form, in rounds shuffled afresh
# (matrix/child.h), each module linked afresh for every process in a code layout of its
# own (matrix/layouts.h: a pad before the code, and lld's shuffle of its function sections
# where ld.lld is installed), so that every figure is over layouts and not one link's.
# The harness runs the matrix as a series of processes of one round
# each, planned from their cost (matrix/steps.h), and computes the figures, which count
# only the times that ran at the host's quiet speed (matrix/figures.h), and writes the
# report, OUTDIR (default: matrix-report/; matrix/report.h), printing matrix.md:
#   matrix.json   every round's times, the share of them set aside as slow, the figures
#                 with their intervals, and the verdicts on the claims
#   rounds.json   the same rounds in Google Benchmark's JSON format (in us), for its
#                 compare.py
#   matrix.md     the claims' verdicts and a summary per sort first, then how it was made
#                 and per sort: each form's time under every compiler, quiet and slow, its
#                 ratio to every plain build and to its own plain forms, and the spread
#                 across compilers
#   matrix.gp     the plot's gnuplot script and its data, which draw matrix.png again
#   matrix.dat    from inside OUTDIR (cd OUTDIR && gnuplot matrix.gp)
#   matrix.png    each compiler's sort over the plain build it is slowest against, with
#                 whiskers for its interval or a cross where it has none (drawn by gnuplot,
#                 or GNUPLOT when set; without it the harness says so in one line and writes
#                 the rest)
# After a first round of every sort, which shows what each costs, every step plans from the
# costs alone the rounds that the rest of BUDGET seconds of rounds (default: the harness's,
# which sortbench-matrix --help names) allows, bringing every sort up to the same count,
# and no figure is looked at before the rounds end; ROUNDS forces that many rounds of each
# sort instead. The harness says where it is at least every 10 s, and says in one line,
# before the rounds it plans, where BUDGET or ROUNDS cannot decide every claim and what
# would. --sorts times only the sorts named. IDENTICAL=N times the harness's own
# compiler's module N times under as many names instead of every compiler's, each name's
# linked afresh in layouts of its own: an A/A run, whose pairwise intervals (identical in
# matrix.json) show how often the method calls a difference between identical code. The builds are kept between runs, so a second run
# rebuilds nothing. PORTABLE=1 builds the
# modules with SORTBENCH_PORTABLE, so that the sorts of algorithms/ run their portable C++
# forms (what every target but x86 runs) instead of their assembly. TARGET=i686 times
# 32-bit x86 builds instead (cmake/i686-linux-gnu.cmake, linked dynamically against
# Debian's i386 libraries), where the sorts run their portable forms but for the selection
# scan and the insertion shift, which run their 32-bit assembly; it needs a kernel
# that runs 32-bit x86 programs, which it tries first, and stops with one line on any
# other. BUILD_ONLY=1 builds the harness and the modules, prints their paths one a line
# (the harness first) and times nothing, on any kernel. OUTDIR is replaced as a whole, and
# only once everything has succeeded; it must be new, empty or a matrix of this script's:
# the harness refuses any other before it times anything. Interrupted (Ctrl-C, or SIGINT
# or SIGTERM to this script alone), it ends what runs, leaves OUTDIR as it was and nothing
# beside it, says "interrupted: OUTDIR unchanged" once, and exits 130 (143 for SIGTERM).
set -euo pipefail

script_name="compiler-matrix"
# shellcheck source=scripts/lib/outdir.sh
. "$(dirname "$0")/lib/outdir.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
outdir=${1:-matrix-report}
shift || true
sorts_flag=()
for argument in "$@"; do
  case "$argument" in
    --sorts=?*) sorts_flag=("$argument") ;;
    *) fail "unknown argument '$argument' (only --sorts=LABEL,... may follow OUTDIR)" ;;
  esac
done
fixed_rounds=0
if [ -n "${ROUNDS:-}" ]; then
  positive_whole ROUNDS "$ROUNDS"
  fixed_rounds=$ROUNDS
fi
# The rounds of one run take at most BUDGET seconds: the harness's default unless it is set.
budget_flag=()
if [ -n "${BUDGET:-}" ]; then
  positive_whole BUDGET "$BUDGET" seconds
  budget_flag=(--budget="$BUDGET")
fi
case "${PORTABLE:-0}" in
  0) portable_flag=OFF ;;
  1) portable_flag=ON ;;
  *) fail "PORTABLE must be 0 or 1 (got '${PORTABLE}')" ;;
esac
identical=false
if [ -n "${IDENTICAL:-}" ]; then
  [[ "$IDENTICAL" =~ ^([2-9]|1[0-9])$ ]] ||
    fail "IDENTICAL must be a whole number from 2 to 19 (got '$IDENTICAL')"
  identical=true
fi
build_only=false
case "${BUILD_ONLY:-0}" in
  0) ;;
  1) build_only=true ;;
  *) fail "BUILD_ONLY must be 0 or 1 (got '${BUILD_ONLY}')" ;;
esac
# The cache variables of every build of the target, beside its compiler's.
configure_flags=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF)
case "${TARGET:-x86-64}" in
  x86-64) target=x86-64 target_packages=() ;;
  i686)
    target=i686 target_packages=(libstdc++6:i386 g++-i686-linux-gnu)
    configure_flags+=("-DCMAKE_TOOLCHAIN_FILE=$root/cmake/i686-linux-gnu.cmake" -DSORTBENCH_I686_SHARED=ON)
    if [ "$build_only" = false ]; then
      kernel_says=$("$root/cmake/kernel-runs-i386.sh") ||
        fail "the 32-bit matrix needs a kernel that runs 32-bit x86 programs, and $kernel_says"
    fi
    ;;
  *) fail "TARGET must be x86-64 or i686 (got '${TARGET}')" ;;
esac
# The harness is built once per target, never portable: it only loads and times.
builds="$root/build/matrix-$target"
module_builds=$builds
[ "$portable_flag" = OFF ] || module_builds="$builds-portable"
table="$root/matrix/compilers.txt"
compilers=() packages=() harness_compiler=""
while read -r row_target compiler package role; do
  [ "$row_target" = "$target" ] || continue
  compilers+=("$compiler")
  packages+=("$package")
  [ "$role" != harness ] || harness_compiler=$compiler
done < <(grep -v '^#' "$table") || fail "cannot read the compilers from $table"
[ ${#compilers[@]} -gt 0 ] || fail "$table names no compiler for $target"
[ -n "$harness_compiler" ] || fail "$table marks no compiler of $target to build the harness"

require cmake ninja-build nlohmann-json3-dev "${target_packages[@]}" "${packages[@]}"

# The builds' logs, beside OUTDIR, removed on the way out, whatever ends the script.
parent=$(dirname "$outdir")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.compiler-matrix.XXXXXX")
trap 'rm -rf "$work"' EXIT

# An interruption ends the job that runs (its whole process group) with the same signal,
# and then this script, with one line and 128 + the signal's number; the EXIT trap removes
# the logs. A job runs in a process group of its own, so that a signal to this script alone
# reaches it, and the script waits for it with `wait`, which an interruption cuts short.
job=""
interrupted() {
  trap - INT TERM
  if [ -n "$job" ]; then
    kill -s "$1" -- "-$job" 2> /dev/null || true
    wait "$job" 2> /dev/null || true
  fi
  echo "$script_name: interrupted: $outdir unchanged" >&2
  exit "$2"
}
trap 'interrupted INT 130' INT
trap 'interrupted TERM 143' TERM
# run LOG COMMAND...: runs the command as that job, its output added to LOG, and returns its
# status.
run() {
  local log=$1 status=0
  shift
  set -m
  "$@" >> "$log" 2>&1 &
  job=$!
  set +m
  wait "$job" || status=$?
  job=""
  return "$status"
}

# build DIR COMPILER PORTABLE TARGET: configures and builds one target with one compiler.
build() {
  local dir=$1 compiler=$2 portable=$3 what=$4 log="$work/build-${2//\//_}-$4.log"
  run "$log" cmake -S "$root" -B "$dir" "${configure_flags[@]}" -DCMAKE_CXX_COMPILER="$compiler" \
    -DSORTBENCH_PORTABLE="$portable" ||
    { cat "$log" >&2; fail "configuring the build with $compiler failed"; }
  run "$log" cmake --build "$dir" --target "$what" ||
    { cat "$log" >&2; fail "building $what with $compiler failed"; }
}
echo "== building the harness with $harness_compiler" >&2
build "$builds/$harness_compiler" "$harness_compiler" OFF sortbench-matrix
harness="$builds/$harness_compiler/sortbench-matrix"
# The sorts that the flags select, and the budget; a bad one stops here, in the harness's
# one line, before any module is built.
if [ "$build_only" = false ]; then
  "$harness" "${sorts_flag[@]}" "${budget_flag[@]}" --list > /dev/null || exit
fi
# build_module COMPILER: builds its module, whose link writes beside it the recipe that the
# harness links again in a code layout of its own for every process (matrix/layouts.h). A
# module built before its recipe was written is linked again, to write it.
build_module() {
  local dir="$module_builds/$1"
  build "$dir" "$1" "$portable_flag" sortbench-module
  if [ ! -f "$dir/sortbench-module.link" ]; then
    rm -f "$dir/sortbench-module.so"
    build "$dir" "$1" "$portable_flag" sortbench-module
  fi
}
modules=() libraries=()
if [ "$identical" = true ]; then
  # One compiler's module under as many names: each name's build is linked afresh from the
  # one recipe, a file of its own in a layout of its own for every process, so that the
  # copies differ in where their code lies, as another compiler's build would.
  echo "== building the module with $harness_compiler, to time $IDENTICAL times" >&2
  build_module "$harness_compiler"
  compilers=()
  for copy in $(seq 1 "$IDENTICAL"); do
    compilers+=("$harness_compiler#$copy")
    modules+=("$harness_compiler#$copy=$module_builds/$harness_compiler/sortbench-module.link")
  done
  libraries=("$module_builds/$harness_compiler/sortbench-module.so")
else
  for compiler in "${compilers[@]}"; do
    echo "== building the module with $compiler" >&2
    build_module "$compiler"
    modules+=("$compiler=$module_builds/$compiler/sortbench-module.link")
    libraries+=("$module_builds/$compiler/sortbench-module.so")
  done
fi
if [ "$build_only" = true ]; then
  echo "$harness"
  printf '%s\n' "${libraries[@]}"
  exit 0
fi

command=$(command_line ${ROUNDS:+"ROUNDS=$ROUNDS"} ${BUDGET:+"BUDGET=$BUDGET"} \
  ${PORTABLE:+"PORTABLE=$PORTABLE"} ${TARGET:+"TARGET=$TARGET"} \
  ${IDENTICAL:+"IDENTICAL=$IDENTICAL"} scripts/compiler-matrix.sh \
  "$outdir" "$@")
# A harness that cannot read the processor's name leaves it to the host.
host_cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2> /dev/null | head -n 1)

# The rounds, planned step by step from what they cost, then the figures and the report:
# the harness runs the whole matrix (matrix/steps.h), says where it is on stderr, writes
# OUTDIR whole and prints matrix.md, and on a failure says why in one line of its own; the
# report is then left as it was. It runs in this script's place (exec), with nothing of the
# script's left to remove, so that every signal to the script reaches it, and it ends its
# processes, removes its own temporary folder and says that it was interrupted.
run_flags=(--run "${budget_flag[@]}" --target="${TARGET:-x86-64}" --host-cpu="$host_cpu"
  --command="$command" --report="$outdir" "${sorts_flag[@]}")
[ "$fixed_rounds" -eq 0 ] || run_flags+=(--fixed-rounds="$fixed_rounds")
[ "$identical" = false ] || run_flags+=(--identical)
trap - INT TERM EXIT
rm -rf "$work"
exec "$harness" "${run_flags[@]}" "${modules[@]}"
