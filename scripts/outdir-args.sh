# shellcheck shell=bash
# Sourced by the scripts that take "[OUTDIR] [benchmark flags...]": defines fail, and
# answers -h/--help with the usage (the script's header comment), and an OUTDIR that
# starts with '-' (a benchmark flag given first) with the usage and one line, exit 1.
# Expects $script_name, and the script's arguments.

fail() {
  echo "${script_name:?}: $*" >&2
  exit 1
}

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'
}

case "${1:-}" in
  -h|--help) usage; exit 0 ;;
  -*) usage >&2; fail "OUTDIR must come first and cannot start with '-' (got '$1')" ;;
esac
