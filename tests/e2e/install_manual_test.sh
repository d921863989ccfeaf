#!/usr/bin/env bash
# The installation of the build under test: cmake --install into a temporary
# prefix puts the program in bin, its manual page in share/man/man1 and its
# completion where bash and zsh look in a prefix of their own. The installed
# manual names every option and setting that --help names, and --help every
# setting the manual names; its title line holds the date; where groff is at
# hand, the manual renders without a warning, and where mandoc is, mandoc's
# lint finds nothing (lines within 80 columns among it). Its FILES section
# names every file the program and its tools read or write.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin install-manual "$1"

prefix="$work/prefix"
cmake --install "$(dirname "$program")" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
[[ -x $prefix/bin/tpk320 ]] || fail "no bin/tpk320 in the prefix"
[[ -s $prefix/share/man/man1/tpk320.1.gz ]] || fail "no share/man/man1/tpk320.1.gz in the prefix"
manual="$work/tpk320.1"
zcat "$prefix/share/man/man1/tpk320.1.gz" >"$manual"
[[ -s $prefix/share/bash-completion/completions/tpk320 ]] ||
  fail "no share/bash-completion/completions/tpk320 in the prefix"
[[ -s $prefix/share/zsh/site-functions/_tpk320 ]] || fail "no share/zsh/site-functions/_tpk320 in the prefix"
[[ ! -e $prefix/share/lintian ]] || fail "lintian's overrides outside the system's prefix"
# The spreadsheet module in the private library folder, where the installed
# program finds it.
modules=("$prefix"/lib/*/marqueon/marqueon-sheets.so)
[[ -f ${modules[0]} && ! -x ${modules[0]} ]] || fail "no module lib/ARCH/marqueon/marqueon-sheets.so: ${modules[*]}"
catalogue A 5 "001Jaws"
MARQUEON_DATA="$work/data" XDG_STATE_HOME="$work/state" "$prefix/bin/tpk320" --export xlsx A \
  </dev/null >"$work/installed.xlsx" 2>"$work/err" || fail "the installed --export xlsx: $(cat "$work/err")"
[[ $(head -c 2 "$work/installed.xlsx") == PK ]] || fail "the installed --export xlsx wrote no workbook"
grep -qE '^\.TH TPK320 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" ' "$manual" ||
  fail "no date in the title line: $(head -1 "$manual")"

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

# The FILES section: the data files, the backups, the history, the printer.
sed -n '/^\.SH FILES/,/^\.SH /p' "$manual" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' >"$work/files"
for name in MTOT.MAX MOVIES.TPK marqueon/backups/ marqueon/history/ MARQUEON_LPT1 \
  .MOVIES.TPK.tpk320-new-; do
  grep -qF -- "$name" "$work/files" || fail "FILES does not name $name"
done
if command -v mandoc >/dev/null; then
  mandoc -Tlint -W style "$manual" >"$work/mandoc" 2>&1 || true
  [[ ! -s $work/mandoc ]] || fail "mandoc -Tlint: $(cat "$work/mandoc")"
fi
if command -v groff >/dev/null; then
  groff -man -ww -z "$manual" 2>"$work/groff.err" || fail "groff failed: $(cat "$work/groff.err")"
  [[ ! -s $work/groff.err ]] || fail "groff warns: $(cat "$work/groff.err")"
fi
echo "PASS"
