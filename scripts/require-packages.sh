#!/usr/bin/env bash
# Usage: scripts/require-packages.sh [--no-recommends] PACKAGE...
# Makes sure the named Debian packages are installed: installs the missing ones with
# apt-get when running as root, and otherwise names them and fails. A package named with
# an architecture (libbenchmark-dev:i386, wine32:i386) comes from that architecture, which
# is added to dpkg's first when it is missing. --no-recommends installs what the packages
# depend on and nothing they merely recommend.
set -euo pipefail

recommends=()
if [ "${1:-}" = --no-recommends ]; then
  recommends=(--no-install-recommends)
  shift
fi
missing=()
architectures=()
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
    case "$package" in
      *:*) architectures+=("${package##*:}") ;;
    esac
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  for architecture in "${architectures[@]}"; do
    echo "First: sudo dpkg --add-architecture $architecture" >&2
  done
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${recommends[*]} ${missing[*]}" >&2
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
