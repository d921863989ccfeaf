#!/usr/bin/env bash
# The package that `make package` makes passes Debian's checks: lintian
# (-I -E --pedantic) reports nothing at all, and hardening-check
# finds PIE, the stack protector, fortified functions, read-only relocations
# and immediate binding in the binary and its spreadsheet module. Its control fields name the command
# and the maintainer of DEBFULLNAME and DEBEMAIL; its changelog is of the
# package's version; its copyright file states the licence of packaging/.
# Both checkers come with the package step; only where it cannot install
# them (no root, no sudo) is the test skipped (exit code 77).
#   lintian_test.sh SOURCE FOLDER
set -euo pipefail
source_dir=$1 folder=$2
fail() { echo "FAIL: $1" >&2; exit 1; }
if ! command -v lintian >/dev/null || ! command -v hardening-check >/dev/null; then
  bash "$source_dir/scripts/install-deps.sh" lintian devscripts ||
    { echo "SKIP: lintian and hardening-check (devscripts) cannot be installed here"; exit 77; }
fi
debs=("$folder"/deb/*.deb)
deb=${debs[0]}
[[ -s $deb ]] || fail "no package in $folder/deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Not even a note: the hardening notes of an unhardened build are I: tags.
# One note is left out: the spelling of words found in a binary's bytes,
# which the compiler cuts texts into as it sees fit (it once made "ment" of
# "an OpenDocument spreadsheet"); the texts themselves are checked in the
# tests of the messages.
lintian -I -E --pedantic --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(cat "$work/lintian")"
! grep -E '^[A-Z]: ' "$work/lintian" | grep -v '^I: marqueon: spelling-error-in-binary ' ||
  fail "lintian reports the above"

dpkg-deb -x "$deb" "$work/root"
hardening-check --nocfprotection "$work/root/usr/bin/tpk320" >"$work/hardening" 2>&1 ||
  fail "hardening-check: $(cat "$work/hardening")"
# Debian 12's C start files carry no control-flow note, so no program linked
# on it can: that one check is left out above; everything else must say yes.
for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
  "Read-only relocations" "Immediate binding"; do
  grep -q "^ $feature: yes" "$work/hardening" || fail "hardening-check: $(cat "$work/hardening")"
done

# The spreadsheet module the tools load is built with the same flags.
module=$(find "$work/root/usr/lib" -name marqueon-sheets.so | head -1)
[[ -n $module ]] || fail "no marqueon-sheets.so in the package"
hardening-check --nocfprotection "$module" >"$work/module" 2>&1 ||
  fail "hardening-check of the module: $(cat "$work/module")"
for feature in "Stack protected" "Fortify Source functions" "Read-only relocations" "Immediate binding"; do
  grep -q "^ $feature: yes" "$work/module" || fail "hardening-check of the module: $(cat "$work/module")"
done

[[ $(dpkg-deb -f "$deb" Maintainer) == "Marqueon Test <test@marqueon.example>" ]] ||
  fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
dpkg-deb -f "$deb" Description | grep -q "The command tpk320 keeps" ||
  fail "the description does not name the command: $(dpkg-deb -f "$deb" Description)"
version=$(dpkg-deb -f "$deb" Version)
doc="$work/root/usr/share/doc/marqueon"
[[ $(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l- -S Version) == "$version" ]] ||
  fail "the changelog is not of version $version: $(zcat "$doc/changelog.gz")"
cmp -s "$source_dir/packaging/copyright" "$doc/copyright" ||
  fail "the copyright file is not packaging/copyright"
echo "PASS"
