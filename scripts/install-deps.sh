#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, or the packages
# named as arguments, and only those that are missing; does nothing when all
# are there.
set -euo pipefail

packages=(cmake g++ make pkg-config libncurses-dev libasound2-dev libgtest-dev libgmock-dev libbenchmark-dev tmux)
if [ $# -gt 0 ]; then packages=("$@"); fi
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "Missing packages: ${missing[*]}. Install them with your package manager." >&2
  exit 1
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
