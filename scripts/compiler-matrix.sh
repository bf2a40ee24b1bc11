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
# (matrix/matrix_main.cpp). The harness runs the matrix as a series of processes of one round
# each, planned from their cost (matrix/steps.h), and computes the figures, which count
# only the times that ran at the host's quiet speed (matrix/figures.h), and writes the
# report, OUTDIR (default: matrix-report/; matrix/report.h), printing matrix.md:
#   matrix.json   every round's times, the share of them set aside as slow, the figures
#                 with their intervals, and the verdicts on the claims
#   rounds.json   the same rounds in Google Benchmark's JSON format, for its compare.py
#   matrix.md     the claims' verdicts, then per sort: each form's time under every
#                 compiler, quiet and slow, its ratio to every plain build and to its own
#                 plain forms, and the spread across compilers
#   matrix.gp     the plot's gnuplot script and its data, which draw matrix.png again
#   matrix.dat    from inside OUTDIR (cd OUTDIR && gnuplot matrix.gp)
#   matrix.png    each compiler's sort over the plain build it is slowest against, with
#                 intervals (drawn by gnuplot, or GNUPLOT when set; without it the harness
#                 says so in one line and writes the rest)
# After a first round of every sort, which shows what each costs, every step plans from the
# costs alone the rounds that the rest of BUDGET seconds of rounds (default below) allows,
# bringing every sort up to the same count, and no figure is looked at before the rounds
# end; ROUNDS forces that many rounds of each sort instead. --sorts times only the sorts
# named. IDENTICAL=N loads the harness's own compiler's module N times under as many
# names instead of every compiler's: an A/A run, whose pairwise intervals (identical in
# matrix.json) show how often the method calls a difference between identical code. The
# builds are kept between runs, so a second run rebuilds nothing. PORTABLE=1 builds the
# modules with SORTBENCH_PORTABLE, so that the sorts of algorithms/ run their portable C++
# forms (what every target but x86 runs) instead of their assembly. TARGET=i686 times
# 32-bit x86 builds instead (cmake/i686-linux-gnu.cmake, linked dynamically against
# Debian's i386 libraries), where the sorts run their portable forms but for the selection
# scan and the insertion shift, which run their 32-bit assembly; it needs a kernel
# that runs 32-bit x86 programs, which it tries first, and stops with one line on any
# other. BUILD_ONLY=1 builds the harness and the modules, prints their paths one a line
# (the harness first) and times nothing, on any kernel. OUTDIR is replaced as a whole, and
# only once everything has succeeded; it must be new, empty or a matrix of this script's:
# the harness refuses any other before it times anything.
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
# The rounds of one run take at most this long, in seconds.
budget=${BUDGET:-290}
positive_whole BUDGET "$budget" seconds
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

# The builds' logs and the A/A run's copies of the module, beside OUTDIR rather than in the
# system's temporary folder, which may forbid loading code from it.
parent=$(dirname "$outdir")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.compiler-matrix.XXXXXX")
trap 'rm -rf "$work"' EXIT

# build DIR COMPILER PORTABLE TARGET: configures and builds one target with one compiler.
build() {
  local dir=$1 compiler=$2 portable=$3 what=$4 log="$work/build-${2//\//_}-$4.log"
  cmake -S "$root" -B "$dir" "${configure_flags[@]}" -DCMAKE_CXX_COMPILER="$compiler" \
    -DSORTBENCH_PORTABLE="$portable" > "$log" 2>&1 ||
    { cat "$log" >&2; fail "configuring the build with $compiler failed"; }
  cmake --build "$dir" --target "$what" >> "$log" 2>&1 ||
    { cat "$log" >&2; fail "building $what with $compiler failed"; }
}
echo "== building the harness with $harness_compiler" >&2
build "$builds/$harness_compiler" "$harness_compiler" OFF sortbench-matrix
harness="$builds/$harness_compiler/sortbench-matrix"
modules=()
if [ "$identical" = true ]; then
  # One compiler's module, copied under as many names: each copy a file of its own, loaded
  # apart from the others, so that each lies where the loader puts it, as another build would.
  echo "== building the module with $harness_compiler, to load $IDENTICAL times" >&2
  build "$module_builds/$harness_compiler" "$harness_compiler" "$portable_flag" sortbench-module
  mkdir "$work/identical"
  compilers=()
  for copy in $(seq 1 "$IDENTICAL"); do
    cp "$module_builds/$harness_compiler/sortbench-module.so" "$work/identical/$copy.so"
    compilers+=("$harness_compiler#$copy")
    modules+=("$harness_compiler#$copy=$work/identical/$copy.so")
  done
else
  for compiler in "${compilers[@]}"; do
    echo "== building the module with $compiler" >&2
    build "$module_builds/$compiler" "$compiler" "$portable_flag" sortbench-module
    modules+=("$compiler=$module_builds/$compiler/sortbench-module.so")
  done
fi
if [ "$build_only" = true ]; then
  echo "$harness"
  printf '%s\n' "${modules[@]#*=}"
  exit 0
fi

command=$(command_line ${ROUNDS:+"ROUNDS=$ROUNDS"} ${BUDGET:+"BUDGET=$BUDGET"} \
  ${PORTABLE:+"PORTABLE=$PORTABLE"} ${TARGET:+"TARGET=$TARGET"} \
  ${IDENTICAL:+"IDENTICAL=$IDENTICAL"} scripts/compiler-matrix.sh \
  "$outdir" "$@")
# A harness that cannot read the processor's name leaves it to the host.
host_cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2> /dev/null | head -n 1)

# The sorts that the flags select; a bad name stops here.
"$harness" "${sorts_flag[@]}" --list > /dev/null 2> "$work/run.log" ||
  fail "the flags select no sort: $(head -n 1 "$work/run.log")"

# The rounds, planned step by step from what they cost, then the figures and the report:
# the harness runs the whole matrix (matrix/steps.h), says each step on stderr, writes
# OUTDIR whole and prints matrix.md, and on a failure says why in one line of its own; the
# report is then left as it was.
run_flags=(--run --budget="$budget" --target="${TARGET:-x86-64}" --host-cpu="$host_cpu"
  --command="$command" --report="$outdir" "${sorts_flag[@]}")
[ "$fixed_rounds" -eq 0 ] || run_flags+=(--fixed-rounds="$fixed_rounds")
[ "$identical" = false ] || run_flags+=(--identical)
"$harness" "${run_flags[@]}" "${modules[@]}" || exit 1
