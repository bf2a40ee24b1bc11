#!/usr/bin/env bash
# Usage: tests/matrix_script_test.sh
# scripts/compiler-matrix.sh hands the harness only the flags it was given (--budget only
# where BUDGET is set) and the module's link recipe, and passes an interruption on: to the
# build that runs, or to the harness, which runs in its place. Each interruption (SIGINT to
# the script's process group, as Ctrl-C sends it, SIGINT to the script alone, SIGTERM to it
# alone) must reach what runs, end the script with status 130 (143 for SIGTERM) and one line
# "interrupted: OUTDIR unchanged" as its last, and leave no process running, OUTDIR as it
# was and nothing beside it. The script runs from a copy of the scripts whose table names
# one compiler, with stand-ins on PATH for cmake, which "builds" a stand-in harness and
# module, and for dpkg-query, which finds every package installed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

root="$tmp/root"
mkdir -p "$root/scripts/lib" "$root/matrix" "$tmp/bin" "$tmp/log"
cp "$here/../scripts/compiler-matrix.sh" "$here/../scripts/require-packages.sh" "$root/scripts/"
cp "$here/../scripts/lib/outdir.sh" "$root/scripts/lib/"
echo "x86-64  stand-in-c++  stand-in  harness" > "$root/matrix/compilers.txt"
printf '#!/bin/sh\nprintf "install ok installed"\n' > "$tmp/bin/dpkg-query"
# The stand-ins record in STANDIN_LOG: the harness its arguments, each its pid, and the
# signal that ended it. Each waits in short sleeps, in the foreground, so that a signal to
# its group ends the sleep too.
cat > "$tmp/harness" <<'STANDIN'
#!/bin/sh
case " $* " in *" --list "*) exit 0 ;; esac
out=""
for argument; do
  case "$argument" in --report=*) out=${argument#--report=} ;; esac
done
printf '%s\n' "$@" > "$STANDIN_LOG/harness-arguments"
[ -z "${RETURNS:-}" ] || exit 0
ended() {
  echo "$1" > "$STANDIN_LOG/harness-signal"
  echo "sortbench-matrix: interrupted: $out unchanged" >&2
  exit "$2"
}
trap 'ended INT 130' INT
trap 'ended TERM 143' TERM
echo $$ > "$STANDIN_LOG/harness-pid"
while :; do sleep 0.1; done
STANDIN
cat > "$tmp/bin/cmake" <<STANDIN
#!/bin/sh
# cmake -S ROOT -B DIR ...: configures; cmake --build DIR --target WHAT: builds.
case "\$1" in
  -S) mkdir -p "\$4"; exit 0 ;;
  --build) dir=\$2 what=\$4 ;;
  *) exit 1 ;;
esac
if [ "\$what" = sortbench-matrix ]; then
  cp "$tmp/harness" "\$dir/sortbench-matrix"
  exit 0
fi
touch "\$dir/sortbench-module.so" "\$dir/sortbench-module.link"
[ -n "\${SLOW_BUILD:-}" ] || exit 0
trap 'echo INT > "\$STANDIN_LOG/build-signal"; exit 130' INT
trap 'echo TERM > "\$STANDIN_LOG/build-signal"; exit 143' TERM
echo \$\$ > "\$STANDIN_LOG/build-pid"
while :; do sleep 0.1; done
STANDIN
chmod +x "$tmp/harness" "$tmp/bin"/*
export STANDIN_LOG="$tmp/log" PATH="$tmp/bin:$PATH"
script="$root/scripts/compiler-matrix.sh"

# The flags the harness is run with: --budget only where BUDGET is set.
for budget in "" 7; do
  rm -f "$tmp/log"/*
  if ! BUDGET=$budget RETURNS=1 "$script" "$tmp/flags/out" --sorts=Quick > "$tmp/out" 2> "$tmp/err"; then
    echo "FAILED: the script with BUDGET='$budget' and a harness that returns at once:" >&2
    cat "$tmp/err" >&2
    failed=1
  fi
  expected=""
  [ -z "$budget" ] || expected="--budget=$budget"
  if [ "$(grep -- '^--budget' "$tmp/log/harness-arguments")" != "$expected" ]; then
    echo "FAILED: with BUDGET='$budget' the harness got: $(tr '\n' ' ' < "$tmp/log/harness-arguments")" >&2
    failed=1
  fi
  # The module is named by its link recipe, for the harness to link afresh for each process.
  if [ "$(grep -c '^stand-in-c++=.*/stand-in-c++/sortbench-module\.link$' "$tmp/log/harness-arguments")" -ne 1 ]; then
    echo "FAILED: the harness was not given the module's link recipe: $(tr '\n' ' ' < "$tmp/log/harness-arguments")" >&2
    failed=1
  fi
done

# interrupt PHASE HOW SIGNAL STATUS: a run interrupted in PHASE ("build", where the module
# builds, or "harness"), by SIGNAL to the script's group or to the script alone. What lies
# beside OUTDIR is compared entry by entry: the folder that holds them takes the time of
# the script's temporary folder, made and removed there.
interrupt() {
  local phase=$1 how=$2 signal=$3 status=$4 pid start actual line ran
  rm -f "$tmp/log"/*
  rm -rf "$tmp/run"
  mkdir -p "$tmp/run/out"
  echo "an earlier report" > "$tmp/run/out/matrix.md"
  local before
  before=$(cd "$tmp/run" && find . -mindepth 1 -exec ls -ld --time-style=+%s {} + | sort)
  local slow=""
  [ "$phase" = harness ] || slow=1
  set -m
  SLOW_BUILD=$slow "$script" "$tmp/run/out" --sorts=Quick > "$tmp/out" 2> "$tmp/err" &
  pid=$!
  set +m
  start=$SECONDS
  while [ ! -s "$tmp/log/$phase-pid" ] && [ $((SECONDS - start)) -lt 20 ]; do
    sleep 0.1
  done
  ran=$(cat "$tmp/log/$phase-pid" 2> /dev/null)
  if [ "$how" = group ]; then
    kill "-$signal" -- "-$pid"
  else
    kill "-$signal" "$pid"
  fi
  start=$SECONDS
  while kill -0 "$pid" 2> /dev/null && [ $((SECONDS - start)) -lt 20 ]; do
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    echo "FAILED: the script was still running 20 s after SIG$signal to the $how in the $phase" >&2
    kill -KILL -- "-$pid" 2> /dev/null
    failed=1
    return
  fi
  wait "$pid"
  actual=$?
  line="compiler-matrix: interrupted: $tmp/run/out unchanged"
  [ "$phase" = build ] || line="sortbench-matrix: interrupted: $tmp/run/out unchanged"
  if [ "$actual" -ne "$status" ] || [ "$(tail -n 1 "$tmp/err")" != "$line" ] ||
    [ "$(grep -c 'interrupted' "$tmp/err")" -ne 1 ]; then
    echo "FAILED: SIG$signal to the $how in the $phase: exit $actual (expected $status), and not one line '$line' last:" >&2
    cat "$tmp/err" >&2
    failed=1
  fi
  if [ "$(cat "$tmp/log/$phase-signal" 2> /dev/null)" != "$signal" ]; then
    echo "FAILED: SIG$signal to the $how in the $phase did not reach the $phase" >&2
    failed=1
  fi
  sleep 0.2
  if [ -n "$ran" ] && kill -0 "$ran" 2> /dev/null; then
    echo "FAILED: SIG$signal to the $how in the $phase left the $phase running" >&2
    kill -KILL "$ran"
    failed=1
  fi
  local after
  after=$(cd "$tmp/run" && find . -mindepth 1 -exec ls -ld --time-style=+%s {} + | sort)
  if [ "$after" != "$before" ]; then
    echo "FAILED: SIG$signal to the $how in the $phase changed what lies beside OUTDIR, or OUTDIR:" >&2
    diff <(echo "$before") <(echo "$after") >&2
    failed=1
  fi
}

for phase in build harness; do
  interrupt "$phase" group INT 130
  interrupt "$phase" top INT 130
  interrupt "$phase" top TERM 143
done
[ "$failed" -ne 0 ] || echo "compiler-matrix.sh: the harness gets only the flags set, and every interruption is passed on"
exit "$failed"
