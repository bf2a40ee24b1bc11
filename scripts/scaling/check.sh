#!/usr/bin/env bash
# Usage: scripts/scaling/check.sh RESULTS.json
# Succeeds when RESULTS.json is a sortbench-scaling result that can be fitted: a
# non-empty JSON file with at least one benchmark and no failed one. Otherwise prints one
# line naming the cause and exits 1.
set -euo pipefail
results=${1:?usage: scripts/scaling/check.sh RESULTS.json}
fail() {
  echo "$results: $*" >&2
  exit 1
}
[ -e "$results" ] || fail "no such file"
[ -s "$results" ] || fail "the file is empty"
jq -e 'type == "object"' "$results" > /dev/null 2>&1 || fail "not a JSON object"
jq -e '(.benchmarks // []) | length > 0' "$results" > /dev/null || fail "holds no benchmarks"
failed=$(jq -r '[.benchmarks[] | select(.error_occurred // false) | .name] | unique | join(", ")' \
  "$results")
[ -z "$failed" ] || fail "these benchmarks failed: $failed"
