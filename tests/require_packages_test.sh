#!/usr/bin/env bash
# The package check never installs unless asked: without --install (and in a report script
# without INSTALL=1) it names the missing packages and the command that installs them in
# one line, and fails; with --install, as root, it installs just the missing ones. dpkg,
# apt-get and id are stand-ins on PATH here: the packages called "missing-*" or named in
# MISSING are not installed, every other one is, and every apt-get call is only written
# down.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../scripts"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

mkdir "$tmp/bin"
cat > "$tmp/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
for package; do :; done
case " $MISSING " in
  *" $package "*) exit 1 ;;
esac
case "$package" in
  missing-*) exit 1 ;;
  *) printf 'install ok installed' ;;
esac
STANDIN
cat > "$tmp/bin/apt-get" <<STANDIN
#!/bin/sh
echo "apt-get \$*" >> "$tmp/apt-calls"
STANDIN
printf '#!/bin/sh\necho amd64\n' > "$tmp/bin/dpkg"
cat > "$tmp/bin/id" <<'STANDIN'
#!/bin/sh
echo "${AS_UID:-1000}"
STANDIN
chmod +x "$tmp/bin"/*

# case [last] UID STATUS STDERR-REGEX APT-CALLS COMMAND...: run as UID (what id -u says),
# the command exits with STATUS and writes one line matching STDERR-REGEX (nothing is
# checked for status 0; with last, only the last line counts, after what an install said),
# and apt-get saw exactly APT-CALLS (one per line; empty for none).
case_() {
  local lines=one
  [ "$1" != last ] || { lines=last; shift; }
  local uid=$1 status=$2 error=$3 calls=$4
  shift 4
  rm -f "$tmp/apt-calls"
  env PATH="$tmp/bin:$PATH" AS_UID="$uid" "$@" > /dev/null 2> "$tmp/err"
  local actual=$?
  local seen=""
  [ ! -e "$tmp/apt-calls" ] || seen=$(cat "$tmp/apt-calls")
  if [ "$actual" -ne "$status" ] || [ "$seen" != "$calls" ] ||
    { [ "$status" -ne 0 ] && { { [ "$lines" = one ] && [ "$(wc -l < "$tmp/err")" -ne 1 ]; } ||
      ! tail -n 1 "$tmp/err" | grep -qE -- "$error"; }; }; then
    echo "FAILED: as uid $uid, '$*' exited $actual (expected $status), apt-get saw '$seen' (expected '$calls'), stderr:" >&2
    cat "$tmp/err" >&2
    failed=1
  fi
}

check="$scripts/require-packages.sh"
install='apt-get update -qq
apt-get install -y -qq missing-a missing-b'
case_ 0 0 '' '' "$check" jq cmake
case_ 0 1 '^Missing Debian packages: missing-a missing-b; install them with: apt-get update && apt-get install -y missing-a missing-b$' '' \
  "$check" jq missing-a missing-b
case_ 1000 1 '^Missing Debian packages: missing-a; install them with: sudo apt-get update && sudo apt-get install -y missing-a$' '' \
  "$check" --install missing-a
case_ 0 0 '' "$install" "$check" --install jq missing-a missing-b
case_ 0 2 "no group is called '@nothing'" '' "$check" @nothing
# A report script names what is missing in its own one line, and installs only when asked.
case_ 0 1 '^types-report: Missing Debian packages: nlohmann-json3-dev; install them with: apt-get update && apt-get install -y nlohmann-json3-dev$' '' \
  env MISSING=nlohmann-json3-dev "$scripts/types-report.sh" "$tmp/report"
case_ last 0 1 '^types-report: /nonexistent/sortbench-types is not an executable$' 'apt-get update -qq
apt-get install -y -qq nlohmann-json3-dev' env MISSING=nlohmann-json3-dev INSTALL=1 \
  SORTBENCH_TYPES=/nonexistent/sortbench-types "$scripts/types-report.sh" "$tmp/report"
case_ 0 1 "^types-report: INSTALL must be 0 or 1 \(got 'yes'\)$" '' env INSTALL=yes "$scripts/types-report.sh" "$tmp/report"

[ "$failed" -eq 0 ] && echo "package check: all checks passed"
exit "$failed"
