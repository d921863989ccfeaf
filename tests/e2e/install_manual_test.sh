#!/usr/bin/env bash
# The installation of the build under test: cmake --install into a temporary
# prefix puts the program in bin and its manual page in share/man/man1. The
# installed manual names every option and setting that --help names, and
# --help every setting the manual names; where groff is at hand, the manual
# renders without a warning.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin install-manual "$1"

prefix="$work/prefix"
cmake --install "$(dirname "$program")" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
[[ -x $prefix/bin/tpk320 ]] || fail "no bin/tpk320 in the prefix"
manual="$prefix/share/man/man1/tpk320.1"
[[ -s $manual ]] || fail "no share/man/man1/tpk320.1 in the prefix"

"$prefix/bin/tpk320" --help >"$work/help" || fail "the installed program's --help failed"
# The manual's text with its minus signs as typed; one drive's variable stands
# for the five, as in --help's MARQUEON_DRIVE_A..E.
sed -e 's/\\-/-/g' -e 's/MARQUEON_DRIVE_[B-E]/MARQUEON_DRIVE_A/g' "$manual" >"$work/manual"
help_names=$(grep -oE -- 'MARQUEON_[A-Z0-9_]+|--[a-z]+' "$work/help" | sort -u)
[[ $(grep -c MARQUEON_ <<<"$help_names") -ge 4 ]] || fail "--help names too few settings: $help_names"
for name in $help_names; do
  grep -qF -- "$name" "$work/manual" || fail "the manual does not name $name"
done
for name in $(grep -oE 'MARQUEON_[A-Z0-9_]+' "$work/manual" | sort -u); do
  grep -qF -- "$name" "$work/help" || fail "--help does not name $name"
done

if command -v groff >/dev/null; then
  groff -man -ww -z "$manual" 2>"$work/groff.err" || fail "groff failed: $(cat "$work/groff.err")"
  [[ ! -s $work/groff.err ]] || fail "groff warns: $(cat "$work/groff.err")"
fi
echo "PASS"
