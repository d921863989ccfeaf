#!/usr/bin/env bash
# Not a test itself: the fixture of the package tests. Builds the Debian
# package as `make package` does (the release preset, its hardening flags,
# cpack) in FOLDER, which stays between runs so that only changes rebuild:
# FOLDER/tree is the build, FOLDER/deb the package. The maintainer is the one
# DEBFULLNAME and DEBEMAIL name, as a packager sets them.
#   build.sh SOURCE FOLDER
set -euo pipefail
source_dir=$1 folder=$2
export DEBFULLNAME="Marqueon Test" DEBEMAIL="test@marqueon.example"
mkdir -p "$folder"
run() {
  local log="$folder/$1.log"
  shift
  "$@" >"$log" 2>&1 || { echo "FAIL: $*" >&2; cat "$log" >&2; exit 1; }
}
cd "$source_dir"
run configure cmake --preset release -B "$folder/tree"
run build cmake --build "$folder/tree" -j4
rm -rf "$folder/deb"
run cpack cpack --config "$folder/tree/CPackConfig.cmake" -B "$folder/deb"
debs=("$folder"/deb/*.deb)
[[ ${#debs[@]} == 1 && -s ${debs[0]} ]] || { echo "FAIL: no .deb in $folder/deb" >&2; exit 1; }
echo "PASS: ${debs[0]}"
