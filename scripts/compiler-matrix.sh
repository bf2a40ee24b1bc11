#!/usr/bin/env bash
# Usage: scripts/compiler-matrix.sh [OUTDIR] [sortbench-bench flags...]
#
# Builds sortbench-bench (Release) with every compiler of the matrix, installing the
# missing ones from Debian, and times every sort, tuned and plain, under all of them. The
# compilers are the configure presets that inherit "matrix" in CMakePresets.json (the
# compiler in CMAKE_CXX_COMPILER, its Debian package in vendor.sortbench.package). The
# compilers take turns: each round runs every build once, in an order that rotates from
# round to round, so that a slow phase of the machine does not fall on one compiler
# alone. Writes OUTDIR (default: matrix/):
#   matrix.json   every round's times, and the figures drawn from them
#   matrix.md     per sort: the tuned and plain times under every compiler (fastest
#                 round, median and slowest round), the ratio to the best plain build,
#                 and the spread of the tuned sort across compilers, each figure from
#                 the fastest rounds and from the medians
#   matrix.png    the ratio of each tuned build to the best plain build
# ROUNDS sets the number of rounds. PORTABLE=1 builds with SORTBENCH_PORTABLE, so that the
# sorts of algorithms/ run their portable C++ forms (what every target but x86-64 runs)
# instead of their assembly. Flags go to every run of sortbench-bench and override the
# script's own. OUTDIR is only replaced once everything has succeeded.
set -euo pipefail

script_name="compiler-matrix"
# shellcheck source=scripts/outdir-args.sh
. "$(dirname "$0")/outdir-args.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
outdir=${1:-matrix}
shift || true
rounds=${ROUNDS:-7}
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || fail "ROUNDS must be a positive whole number (got '$rounds')"
case "${PORTABLE:-0}" in
  0) forms=tuned builds="$root/build/matrix" portable_flag=OFF ;;
  1) forms=portable builds="$root/build/matrix-portable" portable_flag=ON ;;
  *) fail "PORTABLE must be 0 or 1 (got '${PORTABLE}')" ;;
esac
presets_file="$root/CMakePresets.json"
# One line per compiler of the matrix: its preset, its compiler and its Debian package.
matrix_rows=$(jq -r '.configurePresets[] | select(.inherits == "matrix")
  | [.name, .cacheVariables.CMAKE_CXX_COMPILER, (.vendor.sortbench.package // "")] | @tsv' \
  "$presets_file") || fail "cannot read the matrix presets from $presets_file"
[ -n "$matrix_rows" ] || fail "$presets_file has no preset that inherits \"matrix\""
presets=() compilers=() packages=()
while IFS=$'\t' read -r preset compiler package; do
  presets+=("$preset")
  compilers+=("$compiler")
  [ -z "$package" ] || packages+=("$package")
done <<<"$matrix_rows"

"$root/scripts/require-packages.sh" cmake ninja-build libbenchmark-dev jq gnuplot-nox \
  "${packages[@]}" || fail "required packages are missing"

mkdir -p "$(dirname "$outdir")"
work=$(mktemp -d "${outdir%/}.tmp.XXXXXX")
trap 'rm -rf "$work"' EXIT

for index in "${!presets[@]}"; do
  preset=${presets[$index]}
  compiler=${compilers[$index]}
  build="$builds/$preset"
  echo "== building the $forms forms with $compiler" >&2
  (cd "$root" && cmake --preset "$preset" -B "$build" -DSORTBENCH_PORTABLE="$portable_flag" \
    > "$work/configure-$preset.log" 2>&1) ||
    { cat "$work/configure-$preset.log" >&2; fail "configuring with $compiler failed"; }
  cmake --build "$build" --target sortbench-bench > "$work/build-$preset.log" 2>&1 ||
    { cat "$work/build-$preset.log" >&2; fail "building sortbench-bench with $compiler failed"; }
done

count=${#presets[@]}
for ((round = 1; round <= rounds; round++)); do
  for ((k = 0; k < count; k++)); do
    index=$(((round - 1 + k) % count))
    preset=${presets[$index]}
    compiler=${compilers[$index]}
    echo "== round $round of $rounds: $compiler" >&2
    "$builds/$preset/sortbench-bench" \
      --benchmark_repetitions=1 --benchmark_min_time=0.3 "$@" \
      --benchmark_context="compiler=$compiler,round=$round" \
      --benchmark_out="$work/$preset.$round.json" --benchmark_out_format=json \
      > "$work/run.log" 2>&1 ||
      { cat "$work/run.log" >&2; fail "sortbench-bench built with $compiler failed in round $round"; }
  done
done

command="ROUNDS=$rounds${PORTABLE:+ PORTABLE=$PORTABLE} scripts/compiler-matrix.sh $outdir${*:+ $*}"
# The portable builds do not probe the processor, so the host names it.
host_cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2> /dev/null | head -n 1)
jq -s --argjson order "$(printf '%s\n' "${compilers[@]}" | jq -R . | jq -s .)" \
  --arg command "$command" --arg forms "$forms" --arg host_cpu "$host_cpu" \
  -f "$root/scripts/matrix/collect.jq" "$work"/*.*.json |
  jq -f "$root/scripts/matrix/figures.jq" > "$work/matrix.json" ||
  fail "could not combine the results"
jq -r -f "$root/scripts/matrix/table.jq" "$work/matrix.json" > "$work/matrix.md" ||
  fail "could not write the table"
"$root/scripts/matrix/plot.sh" "$work/matrix.json" "$work/matrix.png" ||
  fail "could not draw the plot"

rm -f "$work"/*.log "$work"/*.*.json
mkdir -p "$outdir"
for file in matrix.json matrix.md matrix.png; do
  mv -f "$work/$file" "$outdir/$file"
done
cat "$outdir/matrix.md"
echo "Wrote $outdir/matrix.json, $outdir/matrix.md and $outdir/matrix.png" >&2
