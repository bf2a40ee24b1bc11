#!/usr/bin/env bash
# Usage: .ci/newcomer.sh [COMMIT]
#
# The README's two commands, Run and Test, as a newcomer meets them: on a fresh clone of
# COMMIT (default HEAD: what is committed, nothing of the working tree), as an unprivileged
# user, on a machine that has exactly the Debian packages of a new machine of the project's
# kind (.ci/new-machine-packages.txt). The commands are read from that commit's README, so
# that what passes here is what the README says.
#
# Every other installed package is hidden, not removed: in a mount namespace of this step
# alone, an overlay of the root file system whites out each of their files and folders
# that no kept package shares, and dpkg's status lists the kept packages alone
# (.ci/hide_packages.py); the commands run in a chroot into that overlay. The machine's
# own installation is never changed, and dpkg -l must read the same before and after.
#
# Fails, naming what failed, when either command fails, when a test fails instead of being
# skipped, or when a path that should be hidden shows. The commands' logs are kept in
# build/newcomer/. Lists the packages it hid, what the
# configure step said it left out, and every skipped test with its reason. Needs root, to
# make the user (removed again if this script made it), the namespace and the overlay.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD

fail() {
  echo "newcomer: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root, to run the commands as another user on an overlay that hides packages"
[ $# -le 1 ] || fail "usage: .ci/newcomer.sh [COMMIT]"
commit=$(git rev-parse --verify --quiet "${1:-HEAD}^{commit}") || fail "no commit '${1:-HEAD}' here"
keep_list="$here/.ci/new-machine-packages.txt"
[ -s "$keep_list" ] || fail "no list of a new machine's packages at $keep_list"

# The first sh block under a README heading, in the commit's README.
readme_command() {
  git show "$commit:README.md" |
    sed -n "/^## $1\$/,/^## /p" | awk '/^```sh$/ { inside = 1; next } /^```$/ { if (inside) exit } inside'
}
run_command=$(readme_command Run)
test_command=$(readme_command Test)
if [ -z "$run_command" ] || [ -z "$test_command" ]; then
  fail "the README of $(git rev-parse --short "$commit") has no Run or no Test command"
fi

user=sortbench-newcomer
made_user=no
work=$(mktemp -d)
# The commands' logs are kept in build/newcomer/, whatever happens.
logs="$here/build/newcomer"
cleanup() {
  mkdir -p "$logs"
  cp "$work"/*.log "$work"/hidden-packages.txt "$logs"/ 2> /dev/null || true
  cp "$work/sortbench/build/release/Testing/Temporary/LastTest.log" "$logs"/ 2> /dev/null || true
  rm -rf "$work"
  [ "$made_user" = no ] || userdel --remove "$user" 2> /dev/null || true
}
trap cleanup EXIT
if ! id -u "$user" > /dev/null 2>&1; then
  useradd --create-home --shell /bin/bash "$user"
  made_user=yes
fi
home=$(getent passwd "$user" | cut -d: -f6)

git clone --quiet --no-checkout "$here" "$work/sortbench"
git -C "$work/sortbench" checkout --quiet --detach "$commit"
mkdir "$work/layer"
chown "$user:" "$work"
chown -R "$user:" "$work/sortbench"
chmod 755 "$work"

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
  if ! bash -c "$command" > "$work/$name.log" 2>&1; then
    # What failed: the tests' own output where a test failed, else the end of the log.
    if grep -q '\*\*\*Failed' "$work/$name.log"; then
      grep -A 25 '\*\*\*Failed' "$work/$name.log"
    fi
    tail -n 25 "$work/$name.log"
    echo "newcomer: the $step command failed: $command (its log: build/newcomer/$name.log)" >&2
    exit 1
  fi
  echo "newcomer: the $step command took $((SECONDS - started)) s"
done
# Each Measure command of the README: one that runs for 20 s has what it needs
# and is stopped; one that ends must say, in one line, which package it needs.
index=0
while IFS= read -r command; do
  index=$((index + 1))
  outdir="/tmp/newcomer-measure-$index"
  if [[ "$command" == scripts/* ]]; then
    command="$command $outdir"
  fi
  status=0
  timeout 20 bash -c "$command" > "$work/measure-$index.out" 2> "$work/measure-$index.err" || status=$?
  lines=$(wc -l < "$work/measure-$index.err")
  if [ "$status" -eq 124 ] || [ "$status" -eq 0 ]; then
    echo "newcomer: Measure: $command runs here (stopped after 20 s)"
  elif [ "$lines" -eq 1 ] && grep -qi 'install' "$work/measure-$index.err"; then
    echo "newcomer: Measure: $command says: $(cat "$work/measure-$index.err")"
  else
    cat "$work/measure-$index.err" >&2
    echo "newcomer: Measure: $command failed ($status) without one line that names what it needs" >&2
    exit 1
  fi
  [ ! -e "$outdir" ] || { echo "newcomer: Measure: $command left $outdir behind" >&2; exit 1; }
done < "$work/measure.commands"
COMMANDS
# The Measure table's commands, each with one of its alternatives and the heap sort example
# for a sort of the user's.
# shellcheck disable=SC2016 # the backquotes are the table's own
git show "$commit:README.md" | sed -n '/^## Measure$/,/^## /p' | sed -n 's/^| `\([^`]*\)`.*/\1/p' |
  sed -e 's/\\|[a-z|\\]*//' -e 's|SORT\.\.\.|examples/heap_sort.c|' > "$work/measure.commands"
printf '%s\n' "$run_command" > "$work/run.command"
printf '%s\n' "$test_command" > "$work/test.command"

# Inside the namespace: the upper layer on a tmpfs, its whiteouts made before the overlay
# is mounted, then the system's own folders, a private /tmp and the work folder in the
# chroot, a check that nothing hidden shows, and the commands as the user.
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --propagation private bash -c '
  set -euo pipefail
  here=$1 work=$2 keep_list=$3 user=$4 home=$5
  layer=$work/layer root=$work/layer/root
  mount -t tmpfs -o mode=755 newcomer-layer "$layer"
  mkdir "$layer/upper" "$layer/overlay-work" "$root"
  python3 "$here/.ci/hide_packages.py" "$keep_list" "$layer/upper" > "$work/hidden-packages.txt"
  mount -t overlay newcomer-root \
    -o "lowerdir=/,upperdir=$layer/upper,workdir=$layer/overlay-work" "$root"
  for folder in proc sys dev; do
    mount --rbind "/$folder" "$root/$folder"
  done
  mount -t tmpfs -o mode=1777 newcomer-tmp "$root/tmp"
  mkdir -p "$root$work"
  mount --bind "$work" "$root$work"
  shown=0
  while IFS= read -r path; do
    if [ -e "$root$path" ] || [ -L "$root$path" ]; then
      echo "newcomer: $path should be hidden, and shows in the overlay" >&2
      shown=$((shown + 1))
    fi
  done < "$layer/hidden-paths.txt"
  [ "$shown" -eq 0 ] || exit 1
  echo "newcomer: $(wc -l < "$layer/hidden-paths.txt") paths of $(wc -l < "$work/hidden-packages.txt") packages hidden; dpkg lists $(chroot "$root" dpkg-query -W -f="\${Package}\n" | wc -l) packages in the overlay"
  # The newcomer sets CTEST_PARALLEL_LEVEL as the README says, where CI sets it.
  parallel=()
  [ -z "${CTEST_PARALLEL_LEVEL:-}" ] || parallel=(CTEST_PARALLEL_LEVEL="$CTEST_PARALLEL_LEVEL")
  chroot "$root" runuser -u "$user" -- env -i HOME="$home" USER="$user" \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "${parallel[@]}" bash "$work/commands.sh" "$work"
' newcomer "$here" "$work" "$keep_list" "$user" "$home" || status=$?

echo "newcomer: ran as $user (uid $(id -u "$user")), not root, on a fresh clone of $(git rev-parse --short "$commit"), with the packages of a new machine alone; hidden: $(paste -sd' ' "$work/hidden-packages.txt")"
[ "$(dpkg -l)" = "$packages_before" ] || fail "the two commands changed the installed packages (dpkg -l differs)"
[ "${status:-0}" -eq 0 ] || fail "failed (see above)"

# The Run command's report: five lines, one per sort, in order.
report=$(grep -E '^[A-Z][a-z]+ sort took [0-9]+\.[0-9] seconds$' "$work/run.log" | cut -d' ' -f1 | paste -sd' ' -)
[ "$report" = "Bubble Select Insert Shell Quick" ] ||
  { cat "$work/run.log" >&2; fail "the Run command did not print the five sorts' lines (got: $report)"; }
grep -E 'tests passed|tests failed out of|Total Test time' "$work/test.log"
if ! grep -q '^100% tests passed' "$work/test.log"; then
  sed -n '/The following tests FAILED/,$p' "$work/test.log" >&2
  fail "the Test command did not pass every test"
fi
# What the configure step said it left out, and every skipped test, with the reason it gave.
grep -E '^-- Without ' "$work/test.log" | sed 's/^-- /newcomer: the configure step said: /' || true
log="$work/sortbench/build/release/Testing/Temporary/LastTest.log"
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$work/test.log")
for test in $skipped; do
  reason=$(awk -v test="$test" '$2 == "Test:" && $3 == test { inside = 1 } inside && /^SKIPPED: / { sub(/^SKIPPED: /, ""); print; exit }' "$log")
  echo "newcomer: skipped $test: ${reason:-no reason given}"
done
# Every test that the configure step said it would report as skipped was.
said=$(sed -n 's/^-- Without [^:]*: .*tests reported as skipped: \([^.]*\)\. To add them: .*/\1/p' "$work/test.log" |
  tr ',' '\n' | tr -d ' ' | sort -u)
for test in $said; do
  grep -qx "$test" <<<"$skipped" || fail "the configure step said $test would be reported as skipped, and it was not"
done
echo "newcomer: both commands passed; dpkg -l is the same before and after"
