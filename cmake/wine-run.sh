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
exec "$loader" "$@"
