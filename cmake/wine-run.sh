#!/bin/sh
# Usage: cmake/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# Runs a 64-bit Windows program under wine with wine's own messages off, in a wine prefix
# of its own (WINEPREFIX, by default ~/.wine-sortbench). The prefix is created on first
# use, once, even when several programs start together, and its messages are dropped, so
# that they never mix with the program's output. Calls the wine64 loader directly: the
# plain `wine` launcher picks wine32 when that is installed, and 32-bit code cannot run
# on every kernel.
set -eu
loader=$(command -v wine64 || true)
[ -n "$loader" ] || loader=/usr/lib/wine/wine64
[ -x "$loader" ] || { echo "wine-run: no wine64 loader (install Debian's wine64)" >&2; exit 127; }
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-sortbench}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$loader" wineboot --init > /dev/null 2>&1 || true
      wineserver -w 2> /dev/null || true
    fi
  ) 9> "$WINEPREFIX.lock"
fi
exec "$loader" "$@"
