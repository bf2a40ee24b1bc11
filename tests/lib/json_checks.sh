# Sourced by the tests of the scripts: a temporary folder, $tmp, removed on exit; $failed,
# set to 1 by a failed check; and check.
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
