#!/usr/bin/env bash
# cmake/wine-run.sh with a stand-in wine loader and wineserver: a start that fails before
# writing anything is tried once more and noted; one that fails with output, or fails
# twice, fails with the loader's status; the program's output passes unchanged.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-ins. The loader plays the program's start number k (counted in $work/starts)
# as the word of its first argument that the start picks: "silent" exits 3 with no
# output, "loud" exits 4 with a line on standard error, "ok" prints its arguments (and a
# CR LF line) and exits 0, noting whether its standard output was open.
mkdir -p "$work/bin" "$work/prefix"
touch "$work/prefix/system.reg"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/wineserver"
cat > "$work/bin/wine64" <<'LOADER'
#!/bin/sh
k=$(($(cat "$STARTS" 2> /dev/null || echo 0) + 1))
echo "$k" > "$STARTS"
case $(echo "$1" | cut -d, -f"$k") in
  silent) exit 3 ;;
  loud) echo "the program failed" >&2; exit 4 ;;
  *)
    stdout=open
    (exec 3>&1) 2> /dev/null || stdout=closed
    echo "$stdout" > "$STARTS.stdout"
    printf '%s\n' "$*"
    printf 'line\r\n'
    ;;
esac
LOADER
chmod +x "$work/bin/wine64" "$work/bin/wineserver"

failures=0
# plan | WINE_RUN_LOG set | expected status | expected starts | expected stdout | expected stderr | expected log
while IFS='|' read -r plan logged status starts stdout stderr log; do
  rm -f "$work/starts" "$work/log"
  log_setting=(-u WINE_RUN_LOG)
  [ "$logged" = yes ] && log_setting=(WINE_RUN_LOG="$work/log")
  got_status=0
  env "${log_setting[@]}" PATH="$work/bin:$PATH" STARTS="$work/starts" WINEPREFIX="$work/prefix" \
    "$here/../cmake/wine-run.sh" "$plan" arg > "$work/out" 2> "$work/err" || got_status=$?
  got_stdout=$(tr '\r\n' '^~' < "$work/out")
  got_stderr=$(tr '\n' '~' < "$work/err")
  got_log=$(tr '\n' '~' 2> /dev/null < "$work/log" || true)
  got="$got_status|$(cat "$work/starts")|$got_stdout|$got_stderr|$got_log"
  want="$status|$starts|$stdout|$stderr|$log"
  if [ "$got" != "$want" ]; then
    echo "plan $plan (log $logged): got '$got', expected '$want'" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
ok|no|0|1|ok arg~line^~||
silent,ok|no|0|2|silent,ok arg~line^~|wine-run: silent,ok exited 3 before writing anything; started it once more~|
silent,ok|yes|0|2|silent,ok arg~line^~||wine-run: silent,ok exited 3 before writing anything; started it once more~
loud,ok|no|4|1||the program failed~|
silent,silent,ok|yes|3|2|||wine-run: silent,silent,ok exited 3 before writing anything; started it once more~
silent,loud|yes|4|2||the program failed~|wine-run: silent,loud exited 3 before writing anything; started it once more~
CASES

# A closed standard output reaches the program closed, and the program starts once.
rm -f "$work/starts"
env -u WINE_RUN_LOG PATH="$work/bin:$PATH" STARTS="$work/starts" WINEPREFIX="$work/prefix" \
  "$here/../cmake/wine-run.sh" ok >&- 2> /dev/null || true
if [ "$(cat "$work/starts.stdout")" != closed ] || [ "$(cat "$work/starts")" != 1 ]; then
  echo "with standard output closed, the program found it open, or started more than once" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "wine-run: every case as expected"
