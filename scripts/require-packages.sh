#!/usr/bin/env bash
# Usage: scripts/require-packages.sh [--install] [--no-recommends] PACKAGE|@GROUP...
#
# Checks that the named Debian packages are installed. Without --install it only looks:
# it exits 0 when every package is there, and otherwise names the missing ones and the
# command that installs them in one line on standard error, and exits 1. It never installs
# anything unless asked. With --install, run as root, it installs the missing ones with
# apt-get (after apt-get update); run as another user it names them as above.
#
# A group stands for the packages that one use of the project needs:
#   @test      the README's two commands: build and run the program, and every test
#   @reports   what the reports need beyond @test: gnuplot-nox, for their pictures
#              (without it they write their tables and JSON and say which pictures
#              they could not draw), and Google Benchmark's compare.py with what it
#              runs on (libbenchmark-tools, python3-scipy), to compare two runs
#   @all       everything: @test, @reports, the cross builds, the compiler matrix's
#              compilers, the checks that CI runs and the compiler cache it builds with
#
# A package named with an architecture (libstdc++6:i386, wine32:i386) comes from that
# architecture, which --install first adds to dpkg's when it is missing.
# --no-recommends installs what the packages depend on and nothing they merely recommend.
set -euo pipefail

group() {
  case "$1" in
    @test) echo cmake ninja-build g++ libgtest-dev libbenchmark-dev nlohmann-json3-dev jq ;;
    @reports) echo gnuplot-nox libbenchmark-tools python3-scipy ;;
    @all)
      group @test
      group @reports
      echo clang googletest g++-11 clang-13 clang-15 clang-16 lld-16 \
        g++-aarch64-linux-gnu g++-i686-linux-gnu qemu-user \
        g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 file clang-format-14 shellcheck ccache
      ;;
    *)
      echo "require-packages: no group is called '$1' (the groups: @test, @reports, @all)" >&2
      exit 2
      ;;
  esac
}

install=no
recommends=()
while [ $# -gt 0 ]; do
  case "$1" in
    --install) install=yes ;;
    --no-recommends) recommends=(--no-install-recommends) ;;
    -*)
      echo "require-packages: unknown option '$1' (only --install and --no-recommends)" >&2
      exit 2
      ;;
    *) break ;;
  esac
  shift
done
[ $# -gt 0 ] || { echo "usage: scripts/require-packages.sh [--install] [--no-recommends] PACKAGE|@GROUP..." >&2; exit 2; }

packages=()
for name in "$@"; do
  case "$name" in
    @*)
      list=$(group "$name") || exit 2
      read -ra members <<<"${list//$'\n'/ }"
      packages+=("${members[@]}")
      ;;
    *) packages+=("$name") ;;
  esac
done

missing=()
architectures=()
for package in $(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'); do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
    case "$package" in
      *:*) architectures+=("${package##*:}") ;;
    esac
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$install" = no ] || [ "$(id -u)" -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo "
  command=""
  for architecture in $(printf '%s\n' "${architectures[@]}" | sort -u); do
    if [ "$architecture" != "$(dpkg --print-architecture 2> /dev/null)" ] &&
      ! dpkg --print-foreign-architectures 2> /dev/null | grep -qx "$architecture"; then
      command+="${sudo}dpkg --add-architecture $architecture && "
    fi
  done
  command+="${sudo}apt-get update && ${sudo}apt-get install -y ${recommends[*]:+${recommends[*]} }${missing[*]}"
  echo "Missing Debian packages: ${missing[*]}; install them with: $command" >&2
  exit 1
fi
for architecture in "${architectures[@]}"; do
  if [ "$architecture" != "$(dpkg --print-architecture)" ] &&
    ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
    echo "Adding the $architecture architecture to dpkg" >&2
    dpkg --add-architecture "$architecture"
  fi
done
echo "Installing missing Debian packages: ${missing[*]}" >&2
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${recommends[@]}" "${missing[@]}" >&2
