#!/bin/sh
# Usage: cmake/record-link.sh RECIPE COMPILER ARGUMENT...
# The launcher of the compiler matrix module's link (matrix/CMakeLists.txt): runs the link
# it is given, and then writes it into RECIPE, so that the matrix's harness can link the
# same objects again in code layouts of its own (matrix/layouts.h). The recipe is a line
# that names it, then the link's arguments, one a line, in their order: every input that
# names a file made absolute (the link runs in the build's folder, the harness anywhere)
# and the output (-o FILE) left out, for the harness to name. It is written aside and
# renamed into place, so that it is never half written, and only once the link has
# succeeded.
set -eu
recipe=$1
shift
"$@"
partial="$recipe.partial"
{
  echo "sortbench-module link recipe"
  output=false
  for argument; do
    if [ "$output" = true ]; then
      output=false
    elif [ "$argument" = -o ]; then
      output=true
    else
      case "$argument" in
        -* | /*) printf '%s\n' "$argument" ;;
        *) if [ -e "$argument" ]; then printf '%s\n' "$PWD/$argument"; else printf '%s\n' "$argument"; fi ;;
      esac
    fi
  done
} > "$partial"
mv "$partial" "$recipe"
