# shellcheck shell=bash
# Sourced by the scripts that take "[OUTDIR] [benchmark flags...]" and write a report
# folder. Defines fail, and answers -h/--help with the usage (the script's header
# comment), and an OUTDIR that starts with '-' (a benchmark flag given first) with the
# usage and one line, exit 1. Expects $script_name, and the script's arguments. Then:
#   command_line WORDS...          the words as one line a shell reads back as they were;
#   positive_whole NAME VALUE [UNIT]   refuses a setting that is not a positive whole number;
#   require PACKAGE...             fails with one line that names the missing Debian
#                                  packages and the command that installs them; installs
#                                  them instead (as root) when INSTALL=1 is set.
# The programs that the scripts call write and replace the report folder themselves.

fail() {
  echo "${script_name:?}: $*" >&2
  exit 1
}

positive_whole() {
  [[ "$2" =~ ^[1-9][0-9]*$ ]] || fail "$1 must be a positive whole number${3:+ of $3} (got '$2')"
}

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'
}

case "${1:-}" in
  -h|--help) usage; exit 0 ;;
  -*) usage >&2; fail "OUTDIR must come first and cannot start with '-' (got '$1')" ;;
esac

command_line() {
  local words
  printf -v words '%q ' "$@"
  printf '%s\n' "${words% }"
}

require() {
  local check said
  check="$(dirname "${BASH_SOURCE[0]}")/../require-packages.sh"
  case "${INSTALL:-0}" in
    0) said=$("$check" "$@" 2>&1) || fail "${said##*$'\n'}" ;;
    1) "$check" --install "$@" || fail "the required packages could not be installed (see above)" ;;
    *) fail "INSTALL must be 0 or 1 (got '${INSTALL}')" ;;
  esac
}
