#!/usr/bin/env bash
# Usage: tests/compare_py_test.sh SORTBENCH-BENCH SORTBENCH-SCALING SORTBENCH-TYPES [SORTBENCH-MATRIX]
# Google Benchmark's own comparison tool (compare.py, from Debian's libbenchmark-tools)
# reads two short runs of each program that writes Google Benchmark's JSON: the bench, the
# scaling study and the types study, their repetitions and sweeps as repetitions of one
# benchmark; and two compiler matrices' rounds, as the harness writes them in that format
# (--benchmark-rounds), where the harness is given. Reported as skipped, with its reason, where the tool or the Python it runs on
# is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
compare=/usr/share/benchmark/compare.py
# Debian's own Python, which has the tool's modules; another one first on PATH may not.
python=/usr/bin/python3
needs_file "$compare" libbenchmark-tools
needs_python scipy python3-scipy
bench=$1 scaling=$2 types=$3 harness=${4:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# runs NAME EXPECTED PROGRAM FLAGS...: two runs of the program, into $tmp/NAME-1.json and
# -2.json, and their comparison, which must name the benchmark EXPECTED.
runs() {
  local name=$1 expected=$2 program=$3 k
  shift 3
  for k in 1 2; do
    "$program" "$@" --benchmark_out="$tmp/$name-$k.json" --benchmark_out_format=json \
      > "$tmp/$name-$k.out" 2>&1 ||
      { echo "FAILED: $name run $k:" >&2; cat "$tmp/$name-$k.out" >&2; failed=1; return; }
  done
  "$python" "$compare" --no-color benchmarks "$tmp/$name-1.json" "$tmp/$name-2.json" \
    > "$tmp/$name.compare" 2>&1 ||
    { echo "FAILED: compare.py could not read two runs of $name:" >&2; cat "$tmp/$name.compare" >&2; failed=1; return; }
  grep -q "^$expected " "$tmp/$name.compare" ||
    { echo "FAILED: compare.py's comparison of $name has no $expected:" >&2; cat "$tmp/$name.compare" >&2; failed=1; }
}
# The bench's benchmarks are its sorts' forms, their times a round's, in µs so that compare.py
# shows them with four digits, and their repetitions its blocks, which compare.py tests.
runs bench "Quick/tuned_pvalue" "$bench" --budget=1 --benchmark_repetitions=3 \
  --benchmark_filter='^Quick/'
if ! grep -qE "^Quick/plain_O2_median +[-+][0-9.]+ +[-+][0-9.]+ +[0-9]{4,} " "$tmp/bench.compare" ||
  ! grep -q "^Quick/tuned_pvalue .*U Test, Repetitions: 3 vs 3" "$tmp/bench.compare"; then
  echo "FAILED: compare.py does not test the bench's blocks as repetitions of each form:" >&2; cat "$tmp/bench.compare" >&2; failed=1
fi
runs scaling "insert/random/2048" "$scaling" --benchmark_filter='^insert/random/(1024|2048)$' \
  --benchmark_min_time=0.001
runs types "insert/int32/2048" "$types" --benchmark_filter='^insert/int32/(1024|2048)$' \
  --benchmark_min_time=0.001

# Two synthetic matrices of six rounds each (tests/data/make_rounds.jq), their rounds in
# Google Benchmark's format.
if [ -n "$harness" ]; then
  for seed in 1 2; do
    jq -n "{rounds: 6, noise: 0.02, seed: $seed, ms: {Insert: {a: {tuned: 40, plain_O2: 60, plain_release: 70},
                                                             b: {tuned: 42, plain_O2: 58, plain_release: 66}}}}" |
      jq -f "$(dirname "$0")/data/make_rounds.jq" | "$harness" --collect |
      "$harness" --benchmark-rounds > "$tmp/matrix-$seed.json" ||
      { echo "FAILED: the harness did not write the rounds of matrix $seed" >&2; failed=1; }
  done
  if ! "$python" "$compare" --no-color benchmarks "$tmp/matrix-1.json" "$tmp/matrix-2.json" \
    > "$tmp/matrix.compare" 2>&1 ||
    ! grep -q "^Insert/b/plain_O2_pvalue .*U Test, Repetitions: 6 vs 6" "$tmp/matrix.compare"; then
    echo "FAILED: compare.py does not read two matrices' rounds:" >&2; cat "$tmp/matrix.compare" >&2; failed=1
  fi
  # Each time in a unit whose whole numbers, which compare.py prints, keep its digits: a
  # tuned Insert sort of 40 ms within 2 % noise.
  old_time=$(awk '$1 == "Insert/a/tuned" { print $4; exit }' "$tmp/matrix.compare")
  if ! [[ "$old_time" =~ ^[0-9]+$ ]] || [ "$old_time" -lt 38000 ] || [ "$old_time" -gt 42000 ]; then
    echo "FAILED: compare.py prints the matrix's 40 ms as '$old_time':" >&2; cat "$tmp/matrix.compare" >&2; failed=1
  fi
fi

[ "$failed" -eq 0 ] && echo "compare.py: reads two runs of the bench and of each study${harness:+, and the rounds of two matrices}"
exit "$failed"
