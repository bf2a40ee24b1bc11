#!/usr/bin/env bash
# Usage: tests/interrupt_test.sh BUILD-DIR CASE
#
# An interruption of a program that writes a report, as a user makes it: SIGINT to the
# whole process group (Ctrl-C), then, in a second run, SIGINT to the top process alone,
# then SIGTERM to it alone. Each run starts with an earlier report in place, and is
# interrupted once it has a child running (or after WAIT seconds where it has none). Each
# must end within 30 s with status 130 (143 for SIGTERM) and the last line
# "PROGRAM: interrupted: OUTPUT unchanged", leave no process of its group running, leave
# the earlier report as it was, and leave no file beside it or in its TMPDIR (a folder
# made beside it and removed again changes no more than the time of the folder around).
#
# The cases, one a function below: each sets program (from BUILD-DIR), arguments (with
# $out for the report it writes, and $source for the source tree), output (what its line
# names), earlier (a file of an earlier report, which the case writes into $out) and wait;
# settle, where the run is to be interrupted no sooner than that many seconds after its
# start (0 where unset), once it is past its first steps; and may set aside (a folder
# where the program works beside its input, which must hold nothing new afterwards).
set -uo pipefail
build=$(cd "$1" && pwd) case_name=$2
source=$(cd "$(dirname "$0")/.." && pwd)
settle=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# shellcheck disable=SC2317 # the cases are called by name
case_bench() {
  program=sortbench-bench
  out="$tmp/run/results.json"
  arguments=(--benchmark_filter=^Bubble/ --benchmark_out="$out" --benchmark_out_format=json)
  output=$out
  earlier=""
  wait=3
}

# shellcheck disable=SC2317 # the cases are called by name
case_matrix() {
  program=sortbench-matrix
  out="$tmp/run/report"
  arguments=(--run --budget=60 --sorts=Quick --report="$out" "a=$build/sortbench-module.so")
  output=$out
  earlier=matrix.md
  wait=3
}

# sortbench-own place, interrupted while it times the sort, past its build and its check.
# shellcheck disable=SC2317
case_own_place() {
  program=sortbench-own
  out="$tmp/run/report"
  arguments=(place "$source/examples/heap_sort.c" --report="$out")
  output=$out
  earlier=own.json
  wait=10
  settle=3
}

# sortbench-own compare, interrupted while it builds: the compiler is its first child.
# shellcheck disable=SC2317
case_own_compare() {
  program=sortbench-own
  out="$tmp/run/report"
  arguments=(compare "$source/examples/heap_sort.c" --aa --report="$out")
  output=$out
  earlier=compare.json
  wait=10
}

# sortbench-own check of a sort that runs past its bound: interrupted in its check, it
# writes no input to its failures' folder.
# shellcheck disable=SC2317
case_own_check() {
  program=sortbench-own
  out="$tmp/run/failures"
  arguments=(check "$source/tests/fixtures/own/loop_on_equal_keys.c" --failures="$out")
  output=$out
  earlier=notes.txt
  wait=10
  settle=1
}

# shellcheck disable=SC2317 # the cases are called by name
case_scaling() {
  program=sortbench-scaling
  out="$tmp/run/report"
  arguments=(--report="$out" '--benchmark_filter=^(quick|shell)/random/')
  output=$out
  earlier=exponents.md
  wait=3
}

# shellcheck disable=SC2317 # the cases are called by name
case_types() {
  program=sortbench-types
  out="$tmp/run/report"
  arguments=(--report="$out" '--benchmark_filter=^(insert|quick)/int32/')
  output=$out
  earlier=types.md
  wait=3
}

# shellcheck disable=SC2317 # the cases are called by name
case_matrix_relink() {
  # The matrix's run interrupted while it links a module afresh: the recipe's link waits in
  # a stand-in first, so that the run is in its links when the signal comes. The layouts'
  # folder lies beside the recipe, which must hold nothing new afterwards.
  program=sortbench-matrix
  out="$tmp/run/report"
  aside="$tmp/recipe"
  mkdir -p "$aside"
  cat > "$tmp/slow-link" <<'STANDIN'
#!/bin/sh
sleep 60 &
trap 'kill $! 2> /dev/null; exit 143' INT TERM
wait $!
exec "$@"
STANDIN
  chmod +x "$tmp/slow-link"
  { sed -n 1p "$build/sortbench-module.link"; echo "$tmp/slow-link"; sed 1d "$build/sortbench-module.link"; } \
    > "$aside/sortbench-module.link"
  arguments=(--run --budget=60 --sorts=Quick --report="$out" "a=$aside/sortbench-module.link")
  output=$out
  earlier=matrix.md
  wait=3
}

aside=""
"case_${case_name//-/_}" 2> /dev/null || { echo "unknown case '$case_name'" >&2; exit 2; }
binary="$build/$program"
if [ ! -x "$binary" ]; then
  echo "SKIPPED: this build does not make $program"
  exit 77
fi
# A stand-in answers anything with its one line and status 1; pipefail would take that
# status for the grep's.
if grep -q ': not built, as this build was configured without' <<<"$("$binary" --help 2>&1)"; then
  echo "SKIPPED: $("$binary" 2>&1)"
  exit 77
fi

aside_before=""
[ -z "$aside" ] || aside_before=$(cd "$aside" && ls -A)

# interrupt HOW SIGNAL STATUS: one run, interrupted so.
interrupt() {
  local how=$1 signal=$2 status=$3 pid start actual
  rm -rf "$tmp/run" "$tmp/tmp"
  mkdir -p "$tmp/run" "$tmp/tmp"
  if [ -n "$earlier" ]; then
    mkdir -p "$out"
    echo "an earlier report" > "$out/$earlier"
  else
    echo "an earlier result" > "$out"
  fi
  # What lies in the run's folder, not the folder's own time, which a work folder made and
  # removed beside the report changes.
  local before
  before=$(cd "$tmp/run" && find . -mindepth 1 -exec ls -ld --time-style=+%s {} + | sort)
  # Its own process group, as a shell's job: the group is the program's pid.
  set -m
  (cd "$tmp/run" && exec env TMPDIR="$tmp/tmp" "$binary" "${arguments[@]}") \
    > "$tmp/stdout" 2> "$tmp/stderr" &
  pid=$!
  set +m
  start=$SECONDS
  sleep "$settle"
  while [ $((SECONDS - start)) -lt "$wait" ] && ! pgrep -P "$pid" > /dev/null; do
    sleep 0.1
  done
  if [ "$how" = group ]; then
    kill "-$signal" -- "-$pid"
  else
    kill "-$signal" "$pid"
  fi
  start=$SECONDS
  while kill -0 "$pid" 2> /dev/null && [ $((SECONDS - start)) -lt 30 ]; do
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    echo "FAILED: $program was still running 30 s after SIG$signal to the $how" >&2
    kill -KILL -- "-$pid" 2> /dev/null
    failed=1
    return
  fi
  wait "$pid"
  actual=$?
  local expected="$program: interrupted: $output unchanged"
  if [ "$actual" -ne "$status" ] || [ "$(tail -n 1 "$tmp/stderr")" != "$expected" ]; then
    echo "FAILED: SIG$signal to the $how: exit $actual (expected $status), and the last line is not '$expected':" >&2
    tail -n 5 "$tmp/stderr" >&2
    failed=1
  fi
  # A zombie runs no more: a child's helper that outlived it (LeakSanitizer's, in a
  # sanitized build) ends as one, for the system to reap.
  sleep 0.2
  if pgrep -g "$pid" -r D,R,S,T,t > /dev/null; then
    echo "FAILED: SIG$signal to the $how left processes of its group running: $(pgrep -g "$pid" -r D,R,S,T,t -a)" >&2
    pkill -KILL -g "$pid"
    failed=1
  fi
  local after
  after=$(cd "$tmp/run" && find . -mindepth 1 -exec ls -ld --time-style=+%s {} + | sort)
  if [ "$after" != "$before" ]; then
    echo "FAILED: SIG$signal to the $how changed what lies beside the report, or the report:" >&2
    diff <(echo "$before") <(echo "$after") >&2
    failed=1
  fi
  if [ -n "$(ls -A "$tmp/tmp")" ]; then
    echo "FAILED: SIG$signal to the $how left files in TMPDIR: $(ls -A "$tmp/tmp")" >&2
    failed=1
  fi
  # A case's folder where the program works aside (aside) holds only what it held.
  if [ -n "$aside" ] && [ "$(cd "$aside" && ls -A)" != "$aside_before" ]; then
    echo "FAILED: SIG$signal to the $how left files in $aside: $(cd "$aside" && ls -A)" >&2
    failed=1
  fi
}

interrupt group INT 130
interrupt top INT 130
interrupt top TERM 143
[ "$failed" -ne 0 ] || echo "$program: interrupted three ways, each cleanly"
exit "$failed"
