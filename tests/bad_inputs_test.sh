#!/usr/bin/env bash
# Usage: tests/bad_inputs_test.sh BUILD-DIR TABLE
#
# Every program's bad inputs, from one table (tests/data/bad_inputs.txt): each row's
# program, from BUILD-DIR, run in a fresh empty folder with the row's arguments, must exit
# with the row's status and write exactly one line on standard error, which matches the
# row's pattern. An argument's @SOURCE@ stands for the source tree (the table's folder's
# grandparent), for a row that needs one of its files. A row whose program this build left out (its stand-in answers in its
# place) is passed over and counted; where every row is, the test is reported as skipped.
set -uo pipefail
build=$(cd "$1" && pwd) table=$2
source=$(cd "$(dirname "$table")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0 ran=0 passed_over=0
row=0
while IFS='|' read -r program arguments stdin stdout status line; do
  row=$((row + 1))
  trim() { local text=$1; text=${text#"${text%%[![:space:]]*}"}; printf '%s' "${text%"${text##*[![:space:]]}"}"; }
  program=$(trim "$program")
  [[ -z "$program" || "$program" == \#* ]] && continue
  arguments=$(trim "$arguments") stdin=$(trim "$stdin") stdout=$(trim "$stdout")
  status=$(trim "$status") line=$(trim "$line")
  binary="$build/$program"
  # A stand-in answers anything with its one line and status 1, which pipefail would take
  # for the grep's.
  if [ ! -x "$binary" ] ||
    grep -q ': not built, as this build was configured without' <<<"$("$binary" --help 2>&1)"; then
    passed_over=$((passed_over + 1))
    continue
  fi
  words=()
  [ "$arguments" = - ] || read -ra words <<<"$arguments"
  words=("${words[@]//@SOURCE@/$source}")
  work="$tmp/row-$row"
  mkdir "$work"
  (
    cd "$work" || exit 99
    [ "$stdin" = - ] && stdin=/dev/stdin
    [ "$stdout" = - ] && stdout="$work/out"
    "$binary" "${words[@]}" < "$stdin" > "$stdout" 2> "$work/err"
  ) < /dev/null
  actual=$?
  ran=$((ran + 1))
  lines=$(wc -l < "$work/err")
  if [ "$actual" -ne "$status" ] || [ "$lines" -ne 1 ] || ! grep -qE "^($line)\$" "$work/err"; then
    echo "FAILED: $program $arguments exited $actual (expected $status) and wrote $lines line(s) on stderr, expected one matching '$line':" >&2
    cat "$work/err" >&2
    failed=1
  fi
done < "$table"
if [ "$ran" -eq 0 ]; then
  echo "SKIPPED: this build made none of the table's programs ($passed_over rows passed over)"
  exit 77
fi
echo "$ran bad inputs refused as the table says; $passed_over rows of programs this build left out passed over"
exit "$failed"
