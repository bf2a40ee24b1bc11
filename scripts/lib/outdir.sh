# shellcheck shell=bash
# Sourced by the scripts that take "[OUTDIR] [benchmark flags...]" and write a report
# folder. Defines fail, and answers -h/--help with the usage (the script's header
# comment), and an OUTDIR that starts with '-' (a benchmark flag given first) with the
# usage and one line, exit 1. Expects $script_name, and the script's arguments. Then:
#   check_outdir OUTDIR GLOB...    refuses an OUTDIR that holds anything but files whose
#                                  names match the GLOBs (the report's own files);
#   replace_outdir WORK OUTDIR     puts the finished report WORK in OUTDIR's place;
#   command_line WORDS...          the words as one line a shell reads back as they were;
#   positive_whole NAME VALUE [UNIT]   refuses a setting that is not a positive whole number;
#   require PACKAGE...             fails with one line that names the missing Debian
#                                  packages and the command that installs them; installs
#                                  them instead (as root) when INSTALL=1 is set;
#   can_draw                       succeeds when gnuplot runs here (${GNUPLOT:-gnuplot});
#   not_drawn PICTURES             says in one line, once the report is written, that it
#                                  goes without PICTURES, and how to get them.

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

# Replacing OUTDIR replaces the whole folder, so it may hold nothing that the report
# would not rewrite: a user's notes beside an old report would be lost with it.
check_outdir() {
  local outdir=$1 entry name glob known
  shift
  if [ -e "$outdir" ] && [ ! -d "$outdir" ]; then
    fail "$outdir exists and is not a folder"
  fi
  [ -d "$outdir" ] || return 0
  for entry in "$outdir"/* "$outdir"/.[!.]* "$outdir"/..?*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=${entry##*/}
    known=no
    if [ -f "$entry" ] && [ ! -L "$entry" ]; then
      for glob in "$@"; do
        # shellcheck disable=SC2053 # the glob is a pattern on purpose
        [[ $name == $glob ]] && known=yes
      done
    fi
    [ "$known" = yes ] ||
      fail "$outdir holds '$name', which is not a file of this report: choose an empty or new OUTDIR, or one that holds only a report"
  done
}

# Two renames: the previous report, if any, moves aside, and WORK takes its place. mv -T
# never moves a folder into another of the same name. If the second rename fails, the
# previous report moves back; nothing is deleted until the new report is in place.
replace_outdir() {
  local work=$1 outdir=$2 parent aside="" error
  parent=$(dirname "$outdir")
  if [ -e "$outdir" ]; then
    aside=$(mktemp -d "$parent/.${script_name}-previous.XXXXXX") ||
      fail "cannot make a folder beside $outdir for the previous report; $outdir is unchanged"
    if ! error=$(mv -T "$outdir" "$aside/report" 2>&1); then
      rmdir "$aside"
      fail "cannot move the previous report aside (${error#mv: }); $outdir is unchanged"
    fi
  fi
  if ! error=$(mv -T "$work" "$outdir" 2>&1); then
    if [ -n "$aside" ] && ! mv -T "$aside/report" "$outdir" 2> /dev/null; then
      fail "cannot move the report into $outdir (${error#mv: }), nor the previous one back: it is in $aside/report"
    fi
    [ -z "$aside" ] || rmdir "$aside"
    fail "cannot move the report into $outdir (${error#mv: }); $outdir is unchanged"
  fi
  [ -z "$aside" ] || rm -rf "$aside"
}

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

# The pictures are the one part of a report that needs gnuplot; a report without them is
# still whole in its tables and its JSON, so their absence is a notice, not a failure.
# The notice comes after the report is in place, so that a run that fails still says so in
# its one line.
can_draw() {
  "${GNUPLOT:-gnuplot}" --version > /dev/null 2>&1
}

not_drawn() {
  echo "${script_name:?}: gnuplot (${GNUPLOT:-gnuplot}) was not found or does not run: the report holds its tables and its JSON, but not $* (sudo apt-get install -y gnuplot-nox draws them)" >&2
}
