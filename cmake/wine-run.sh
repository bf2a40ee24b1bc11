#!/bin/sh
# Usage: cmake/wine-run.sh [--32] PROGRAM.exe [ARGUMENTS...]
# Runs a Windows program under wine with wine's own messages off, in a wine prefix of its
# own. The prefix is created on first use, once, even when several programs start
# together, and its messages are dropped, so that they never mix with the program's
# output.
#   without --32: a 64-bit program, with the wine64 loader itself, in WINEPREFIX (by
#                 default ~/.wine-sortbench). The plain `wine` launcher picks the 32-bit
#                 loader when wine32 is installed, which fails on a kernel that does not
#                 run 32-bit code, so the 64-bit programs never go through it.
#   --32:         a 32-bit program, with the 32-bit loader of Debian's wine32, in a 32-bit
#                 prefix (WINEPREFIX, by default ~/.wine-sortbench-32). It needs a kernel
#                 that runs 32-bit x86 programs.
set -eu
if [ "${1:-}" = --32 ]; then
  shift
  loader=/usr/lib/wine/wine
  [ -x "$loader" ] || { echo "wine-run: no 32-bit wine loader (install Debian's wine32:i386)" >&2; exit 127; }
  export WINEARCH=win32
  export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-sortbench-32}"
else
  loader=$(command -v wine64 || true)
  [ -n "$loader" ] || loader=/usr/lib/wine/wine64
  [ -x "$loader" ] || { echo "wine-run: no wine64 loader (install Debian's wine64)" >&2; exit 127; }
  export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-sortbench}"
fi
export WINEDEBUG=-all
# Debian's wine puts wineserver on PATH; wine32 alone leaves only its own wrapper.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$loader" wineboot --init > /dev/null 2>&1 || true
      "$wineserver" -w 2> /dev/null || true
    fi
  ) 9> "$WINEPREFIX.lock"
fi
# Programs started one after another share the prefix's wineserver, which by default exits
# a few seconds after its last program: a program that starts as it exits loses its
# connection ("wine client error: recvmsg: Connection reset by peer"). Kept for 30 s after
# the last program instead, it stays up through a whole test run. Where one already runs,
# this starts none.
"$wineserver" -p30 2> /dev/null || true

# The program's output is held in files until it ends, and then passed on unchanged. Rarely
# (one start of the many hundred of a CI run; none of about 4000 tried by hand since), wine
# ends a program with a failure status before it has run any of it and written anything:
# a test that failed in 0.03 s with no output at all, where its neighbours took a tenth of
# a second and a program's own failure always says something. Such a start, and only such a
# start, is tried once more, and the retry is noted: on standard error, or appended to the
# file WINE_RUN_LOG where that is set (so that a test that checks its standard error is
# not changed by the note). A program that fails with any output, or fails twice, fails.
# Where standard output is closed, the program gets it closed, as a test of that case
# needs, and is started once.
if ! (exec 3>&1) 2> /dev/null; then
  exec "$loader" "$@"
fi
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# Starts the program, its output into the files and its exit status into status.
start() {
  status=0
  "$loader" "$@" > "$out" 2> "$err" || status=$?
}
start "$@"
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  note="wine-run: $1 exited $status before writing anything; started it once more"
  if [ -n "${WINE_RUN_LOG:-}" ]; then
    printf '%s\n' "$note" >> "$WINE_RUN_LOG"
  else
    printf '%s\n' "$note" >&2
  fi
  start "$@"
fi
cat "$out"
cat "$err" >&2
exit "$status"
