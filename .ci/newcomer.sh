#!/usr/bin/env bash
# Usage: .ci/newcomer.sh
#
# The README's two commands, Run and Test, as a newcomer meets them: on a fresh clone of
# HEAD (what is committed, nothing of the working tree), as an unprivileged user, on this
# machine with gnuplot hidden, an optional tool that a fresh machine may well lack. Both
# must pass; the tests that needed gnuplot must be reported as skipped, and are listed with
# their reasons. The commands are read from the README itself, so that what passes here is
# what the README says.
#
# gnuplot is hidden in a mount namespace of this step alone: its program is covered by an
# empty file that does not run, and dpkg's status by a copy without the gnuplot packages.
# The machine's own installation is never changed; dpkg -l must read the same before and
# after. Needs root, to make the user (removed again if this script made it) and the
# namespace.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "newcomer: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root, to run the commands as another user with gnuplot hidden"

# The first sh block under a README heading.
readme_command() {
  sed -n "/^## $1\$/,/^## /p" README.md | awk '/^```sh$/ { inside = 1; next } /^```$/ { if (inside) exit } inside'
}
run_command=$(readme_command Run)
test_command=$(readme_command Test)
if [ -z "$run_command" ] || [ -z "$test_command" ]; then
  fail "the README has no Run or no Test command"
fi

user=sortbench-newcomer
made_user=no
work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  [ "$made_user" = no ] || userdel --remove "$user" 2> /dev/null || true
}
trap cleanup EXIT
if ! id -u "$user" > /dev/null 2>&1; then
  useradd --create-home --shell /bin/bash "$user"
  made_user=yes
fi
home=$(getent passwd "$user" | cut -d: -f6)

git clone --quiet "$PWD" "$work/sortbench"
chown -R "$user:" "$work"
chmod 755 "$work"

hidden="nothing (gnuplot is not installed)"
gnuplot_program=""
if gnuplot_path=$(command -v gnuplot); then
  gnuplot_program=$(readlink -f "$gnuplot_path")
  hidden="gnuplot ($gnuplot_program, and the gnuplot packages in dpkg's status)"
fi
: > "$work/not-gnuplot"
chmod 644 "$work/not-gnuplot"
# dpkg's status, one paragraph per package, without the packages that bring gnuplot.
awk 'BEGIN { RS = ""; ORS = "\n\n" } $0 !~ /^Package: gnuplot(-nox|-x11|-qt)?\n/' \
  /var/lib/dpkg/status > "$work/status"

echo "newcomer: ran as $user (uid $(id -u "$user")), not root, on a fresh clone of $(git rev-parse --short HEAD), with $hidden hidden"
packages_before=$(dpkg -l)

# What the user runs: both commands, one after the other, each timed, each one's output
# kept for the checks below.
cat > "$work/commands.sh" <<'COMMANDS'
set -euo pipefail
work=$1
cd "$work/sortbench"
for step in Run Test; do
  name=${step,,}
  command=$(cat "$work/$name.command")
  started=$SECONDS
  bash -c "$command" > "$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; echo "newcomer: the $step command failed" >&2; exit 1; }
  echo "newcomer: the $step command took $((SECONDS - started)) s"
done
COMMANDS
printf '%s\n' "$run_command" > "$work/run.command"
printf '%s\n' "$test_command" > "$work/test.command"

# Inside the namespace: hide gnuplot, check that it is hidden, then run the commands as the
# user.
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --propagation private bash -c '
  set -euo pipefail
  work=$1 gnuplot_program=$2 user=$3 home=$4
  if [ -n "$gnuplot_program" ]; then
    mount --bind "$work/not-gnuplot" "$gnuplot_program"
    mount --bind "$work/status" /var/lib/dpkg/status
  fi
  ! gnuplot --version > /dev/null 2>&1 || { echo "newcomer: gnuplot still runs in the namespace" >&2; exit 1; }
  ! dpkg-query -W -f="\${Status}" gnuplot-nox 2> /dev/null | grep -q "install ok installed" ||
    { echo "newcomer: dpkg still lists gnuplot-nox in the namespace" >&2; exit 1; }
  runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    bash "$work/commands.sh" "$work"
' newcomer "$work" "$gnuplot_program" "$user" "$home"

[ "$(dpkg -l)" = "$packages_before" ] || fail "the two commands changed the installed packages (dpkg -l differs)"

# The Run command's report: five lines, one per sort, in order.
report=$(grep -E '^[A-Z][a-z]+ sort took [0-9]+\.[0-9] seconds$' "$work/run.log" | cut -d' ' -f1 | paste -sd' ' -)
[ "$report" = "Bubble Select Insert Shell Quick" ] ||
  { cat "$work/run.log" >&2; fail "the Run command did not print the five sorts' lines (got: $report)"; }
grep -E 'tests passed|tests failed out of|Total Test time' "$work/test.log"
grep -q '^100% tests passed' "$work/test.log" || fail "the Test command did not pass every test"
# What the configure step said it left out, and every skipped test, with the reason it gave.
grep -E '^-- .* not found: ' "$work/test.log" | sed 's/^-- /newcomer: the configure step said: /' || true
log="$work/sortbench/build/release/Testing/Temporary/LastTest.log"
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$work/test.log")
for test in $skipped; do
  reason=$(awk -v test="$test" '$2 == "Test:" && $3 == test { inside = 1 } inside && /SKIPPED: / { sub(/.*SKIPPED: /, ""); print; exit }' "$log")
  echo "newcomer: skipped $test: ${reason:-no reason given}"
done
if [ -n "$gnuplot_program" ] && ! grep -qx 'reports.pictures' <<<"$skipped"; then
  fail "gnuplot was hidden, and reports.pictures was not reported as skipped"
fi
echo "newcomer: both commands passed; dpkg -l is the same before and after"
