# shellcheck shell=bash
# Sourced by the tests of the scripts. needs PROGRAM PACKAGE: unless PROGRAM runs here, ends
# the test as skipped, with its reason: exit 77, which CTest reports as a skip for these
# tests (SKIP_RETURN_CODE), so that a missing tool shows in the summary and is never a
# silent pass or a failure.
needs() {
  "$1" --version > /dev/null 2>&1 && return 0
  echo "SKIPPED: $1 was not found or does not run (sudo apt-get install -y $2 installs it)"
  exit 77
}
