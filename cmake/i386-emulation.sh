#!/bin/sh
# Usage: cmake/i386-emulation.sh start | stop | status
# Runs 32-bit x86 programs, 32-bit wine among them, on a kernel that runs no 32-bit code
# itself, by user-mode emulation: a binfmt_misc handler hands every 32-bit x86 ELF program
# to qemu-i386. Debian 12's own qemu-user (7.2) cannot start 32-bit wine (it spends about a
# minute of CPU starting each process, and wine's first start faults in it), so the
# qemu-i386 of Debian's bookworm-backports (10.0) is taken out of its package into
# build/i386-emulation/, not installed: installing it would replace the qemu-user that the
# aarch64 and i686 presets use.
#   start   (as root) fetches that qemu-i386 once, installs Debian's wine32:i386, mounts
#           binfmt_misc where it is not, registers the handler "sortbench-i386" (flags PF:
#           the interpreter is opened now, and the program keeps its own argv[0]), makes the
#           32-bit wine prefix of cmake/wine-run.sh, and starts its wineserver until stop,
#           so that no test waits for one to start or to linger. Where the kernel runs
#           32-bit programs itself, it only installs wine32 and starts the wineserver.
#   stop    stops that wineserver, unregisters the handler and unmounts binfmt_misc if
#           start mounted it: the machine is left as start found it, but for the packages.
#   status  says how 32-bit x86 programs run here now ("natively", or under the handler's
#           qemu-i386), or why they do not.
# Each prints one line; a failure exits 1. Running either twice does no harm.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
state="$root/build/i386-emulation"
qemu="$state/qemu-i386"
binfmt=/proc/sys/fs/binfmt_misc
handler=sortbench-i386
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-sortbench-32}"
export WINEARCH=win32 WINEDEBUG=-all

# Debian's wine puts wineserver on PATH; wine32 alone leaves only its own wrapper.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

say() { echo "i386-emulation: $*"; }
fail() { say "$*" >&2; exit 1; }

# The magic and mask of a 32-bit little-endian x86 ELF executable or shared object
# (ELF class 1, data 1, machine 3), as qemu's own binfmt configuration has them.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# Takes qemu-i386 out of the package of bookworm-backports, with a list of packages of its
# own, so that the machine's apt sources stay as they are.
fetch_qemu() {
  [ -x "$qemu" ] && return 0
  mkdir -p "$state/apt/lists/partial" "$state/apt/cache/archives/partial" || return 1
  echo "deb http://deb.debian.org/debian bookworm-backports main" > "$state/apt/sources.list"
  set -- -q -o Dir::Etc::SourceList="$state/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$state/apt/lists" -o Dir::Cache="$state/apt/cache" \
    -o APT::Architectures::=amd64 -o APT::Sandbox::User=root
  apt-get "$@" update > "$state/apt.log" 2>&1 || return 1
  (cd "$state/apt" && apt-get "$@" download qemu-user/bookworm-backports) >> "$state/apt.log" 2>&1 ||
    return 1
  dpkg-deb --fsys-tarfile "$state"/apt/qemu-user_*.deb | tar -x -O ./usr/bin/qemu-i386 > "$qemu.new" &&
    chmod +x "$qemu.new" && mv "$qemu.new" "$qemu" || return 1
  rm -rf "$state/apt"
}

registered() { [ -f "$binfmt/$handler" ]; }

start_wineserver() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    /usr/lib/wine/wine wineboot --init > /dev/null 2>&1 < /dev/null
    "$wineserver" -w > /dev/null 2>&1 < /dev/null
    [ -f "$WINEPREFIX/system.reg" ] || return 1
  fi
  # Persistent until stop, and wine's background services (services.exe, winedevice,
  # plugplay) started under it by a first program whose output goes nowhere: a service
  # that a test's program started would hold that test's output pipe open, and CTest would
  # wait for the service.
  "$wineserver" -p > /dev/null 2>&1 < /dev/null
  /usr/lib/wine/wine wineboot > /dev/null 2>&1 < /dev/null
}

case "${1:-}" in
  start)
    [ "$(id -u)" -eq 0 ] || fail "needs root, to install packages and register a binfmt_misc handler"
    mkdir -p "$state"
    # The compiler of cmake/kernel-runs-i386.sh's probe.
    "$root/scripts/require-packages.sh" --install gcc-i686-linux-gnu > "$state/packages.log" 2>&1 ||
      fail "could not install gcc-i686-linux-gnu (see $state/packages.log)"
    if kernel_says=$("$root/cmake/kernel-runs-i386.sh"); then
      "$root/scripts/require-packages.sh" --install --no-recommends wine32:i386 >> "$state/packages.log" 2>&1 ||
        fail "could not install wine32:i386 (see $state/packages.log)"
      start_wineserver || fail "could not make the 32-bit wine prefix $WINEPREFIX"
      say "this kernel runs 32-bit x86 programs itself; 32-bit wine's server is up"
      exit 0
    fi
    if ! registered; then
      case "$kernel_says" in *"go to an emulator"*)
        fail "32-bit x86 programs already go to another emulator here ($kernel_says)" ;;
      esac
      grep -qw binfmt_misc /proc/filesystems || fail "this kernel has no binfmt_misc"
      if [ ! -f "$binfmt/register" ]; then
        mount -t binfmt_misc binfmt_misc "$binfmt" || fail "could not mount binfmt_misc"
        touch "$state/mounted"
      fi
      fetch_qemu || fail "could not fetch qemu-i386 from bookworm-backports (see $state/apt.log)"
      "$root/scripts/require-packages.sh" --install --no-recommends wine32:i386 >> "$state/packages.log" 2>&1 ||
        fail "could not install wine32:i386 (see $state/packages.log)"
      printf ':%s:M::%s:%s:%s:PF\n' "$handler" "$magic" "$mask" "$qemu" > "$binfmt/register" ||
        fail "could not register the binfmt_misc handler $handler"
    fi
    start_wineserver || fail "could not make the 32-bit wine prefix $WINEPREFIX under qemu-i386"
    say "32-bit x86 programs run under $("$qemu" --version | head -n 1) (binfmt_misc handler $handler); 32-bit wine's server is up"
    ;;
  stop)
    "$wineserver" -k > /dev/null 2>&1 < /dev/null
    if registered; then
      echo -1 > "$binfmt/$handler" || fail "could not unregister the binfmt_misc handler $handler"
    fi
    if [ -f "$state/mounted" ]; then
      umount "$binfmt" || fail "could not unmount binfmt_misc"
      rm -f "$state/mounted"
    fi
    say "stopped: no handler $handler, no 32-bit wine server"
    ;;
  status)
    if kernel_says=$("$root/cmake/kernel-runs-i386.sh"); then
      say "natively"
    elif registered && grep -qx enabled "$binfmt/$handler"; then
      say "under $(sed -n 's/^interpreter //p' "$binfmt/$handler") (binfmt_misc handler $handler)"
    else
      fail "$kernel_says"
    fi
    ;;
  *)
    echo "usage: cmake/i386-emulation.sh start | stop | status" >&2
    exit 2
    ;;
esac
