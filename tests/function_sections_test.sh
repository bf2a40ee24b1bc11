#!/usr/bin/env bash
# Usage: tests/function_sections_test.sh BUILD-DIR
# The compiler matrix's module and the libraries it takes the sorts from are compiled with
# -ffunction-sections (matrix/CMakeLists.txt), so that a link that shuffles sections moves
# every function. The flag may only name the sections: every source of theirs, compiled to
# assembly with its own command from the build's compile_commands.json, with the flag and
# without, gives the same text once the lines that open a code section are taken out.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib/needs.sh
. "$here/lib/needs.sh"
needs jq jq
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
# The text of the assembly without the lines that open a section: with the flag each
# function opens .text.NAME (and its exception table .gcc_except_table.NAME) where without
# it the file opens .text once.
code() { grep -vE '^[[:space:]]*\.(text([[:space:]]|$)|section[[:space:]])' "$1"; }
count=0
while IFS= read -r -d '' entry; do
  directory=$(jq -r .directory <<<"$entry")
  command=$(jq -r .command <<<"$entry")
  source=$(jq -r .file <<<"$entry")
  for variant in with without; do
    flags=$command
    [ "$variant" = with ] || flags=${flags//-ffunction-sections/}
    # The object's output becomes the assembly's: -o OBJECT -c SOURCE -> -S -o FILE SOURCE,
    # without debugging information (-g0), which a debugger reads and no call runs.
    # A link-time-optimised build's objects hold its intermediate code too, with the flags
    # that made it: the assembly is that of the code alone, without the LTO flags.
    flags=$(sed -E -e "s# -o [^ ]+ -c # -g0 -S -o $tmp/$variant.s #" \
      -e 's#( -f(no-)?(fat-)?lto(-objects)?(=[^ ]*)?)+( |$)# #g' <<<"$flags")
    # The command is the build's own, one line of words, as the build ran it.
    (cd "$directory" && eval "$flags") 2> "$tmp/errors" ||
      { echo "FAILED: $source does not compile $variant the flag: $(head -n 1 "$tmp/errors")" >&2; failed=1; continue 2; }
  done
  if ! cmp -s <(code "$tmp/with.s") <(code "$tmp/without.s"); then
    echo "FAILED: -ffunction-sections changes the code of $source:" >&2
    diff <(code "$tmp/without.s") <(code "$tmp/with.s") | head -n 20 >&2
    failed=1
  fi
  count=$((count + 1))
done < <(jq -j '.[] | select(.command | test(" -ffunction-sections( |$)")) | tojson + "\u0000"' "$build/compile_commands.json")
if [ "$count" -eq 0 ]; then
  echo "FAILED: no source of $build is compiled with -ffunction-sections" >&2
  failed=1
fi
[ "$failed" -ne 0 ] || echo "function sections: $count sources, the same code with the flag and without"
exit "$failed"
