#!/usr/bin/env bash
# Usage: scripts/scaling/table.sh RESULTS.json
# Prints the Markdown table of fitted exponents for a sortbench-scaling JSON file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jq -f "$here/fit.jq" "$1" | jq -r -f "$here/table.jq"
