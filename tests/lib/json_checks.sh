# shellcheck shell=bash
# Sourced by the tests of the scripts: a temporary folder, $tmp, removed on exit; $failed,
# which a failed check sets to 1 and the test then exits with; and check.
# shellcheck disable=SC2034  # tmp and failed are the sourcing test's
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
# check JSON JQ-CONDITION: fails the test unless there is JSON and the condition holds on it.
check() {
  if [ -z "$1" ] || ! jq -e "$2" <<<"$1" > /dev/null; then
    echo "FAILED: $2" >&2
    failed=1
  fi
}
