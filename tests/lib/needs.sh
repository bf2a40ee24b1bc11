# shellcheck shell=bash
# Sourced by the tests of the scripts. Each of these, unless what it names is here, ends
# the test as skipped, with its reason: exit 77, which CTest reports as a skip for these
# tests (SKIP_RETURN_CODE), so that a missing tool shows in the summary and is never a
# silent pass or a failure. The package is the last word of each call, where the configure
# step reads it (cmake/left_out.cmake), so a call stays on one line.
#   needs PROGRAM PACKAGE          PROGRAM runs (PROGRAM --version)
#   needs_file PATH PACKAGE        PATH is a file
#   needs_python MODULE PACKAGE    Debian's own Python imports MODULE
skipped_for_want_of() {
  echo "SKIPPED: $1 was not found or does not run (it comes with the Debian package $2)"
  exit 77
}
needs() {
  "$1" --version > /dev/null 2>&1 || skipped_for_want_of "$1" "$2"
}
needs_file() {
  [ -f "$1" ] || skipped_for_want_of "$1" "$2"
}
needs_python() {
  /usr/bin/python3 -c "import $1" 2> /dev/null || skipped_for_want_of "Python's module $1" "$2"
}
