#!/usr/bin/env bash
# Installs the Debian packages that building, testing and packaging need, with
# --tests those that only the tests need, or the packages named as arguments,
# and only those that are missing; does nothing when all are there. Without
# root and without sudo it names the missing packages and the command to give
# an administrator.
set -euo pipefail

packages=(cmake g++ make pkg-config libncurses-dev libasound2-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev tmux dpkg)
# The spreadsheet files of --export xlsx and --import xlsx/ods.
packages+=(liborcus-dev libxlsxwriter-dev libminizip-dev)
# The hash of the data file, XXH3, compiled in from its header.
packages+=(libxxhash-dev)
# The confinement of the readers' child process to a few system calls.
packages+=(libseccomp-dev)
# Only the tests use these (`install-deps.sh --tests`, by make test): Debian's
# package checker, hardening-check, the manual's lint, and zsh for its
# completion; chromium to open, click and print the catalogue page headless,
# and poppler-utils to read its printout back as text (and render the
# master list's PDF); cups, its clients and the PDF printer for the master
# list printed through a private cupsd; the programs whose workbooks the
# import tests make and read back: LibreOffice's spreadsheet, Gnumeric (its
# ssconvert), and Python's openpyxl and pandas; syncthing and unison to keep
# one collection on two machines in the runs under real sync tools; GNU time
# measures the peak memory of an import of a hostile file.
test_packages=(lintian devscripts mandoc zsh chromium poppler-utils
  cups cups-client cups-bsd printer-driver-cups-pdf)
test_packages+=(libreoffice-calc-nogui gnumeric python3-openpyxl python3-pandas)
test_packages+=(syncthing unison time)
if [ "${1:-}" = "--tests" ]; then
  packages=("${test_packages[@]}")
elif [ $# -gt 0 ]; then
  packages=("$@")
fi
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
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}." >&2
    echo "Installing them needs root; ask an administrator to run:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
