#!/usr/bin/env bash
# The spreadsheet files of the real binary: --export xlsx refused on a
# terminal (a binary file would garble it) with the line that says what to
# do, written in full to a pipe or a file; that workbook imported back gives
# the same collection, with the backup of the save that replaced it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin tools-spreadsheet "$1"

export MARQUEON_DATA="$work/data" MARQUEON_SOUND=silent
catalogue A 60 "007=1+2------------------------------------PG--2:04Comedy" "001Jaws"

# On a terminal: the one line, nothing else on the screen, exit code 1.
start_program --export xlsx
wait_until "the program did not end" test -s "$work/exit"
[[ $(cat "$work/exit") == 1 ]] || fail "--export xlsx on a terminal exited $(cat "$work/exit")"
expected="tpk320: --export xlsx writes a binary file, not for the terminal; send it to a file: tpk320 --export xlsx > movies.xlsx"
[[ $(screen -J | sed '/^$/d') == "$expected" ]] || fail "the terminal shows: $(screen -J)"

# Through a pipe and into a file, the same workbook (its dates aside).
"$program" --export xlsx </dev/null >"$work/movies.xlsx" 2>"$work/err" || fail "export: $(cat "$work/err")"
[[ ! -s $work/err ]] || fail "export wrote to stderr: $(cat "$work/err")"
[[ $(head -c 2 "$work/movies.xlsx") == PK ]] || fail "no zip archive: $(head -c 20 "$work/movies.xlsx" | od -c)"
"$program" --export xlsx </dev/null | cat >"$work/piped.xlsx"
[[ $(stat -c %s "$work/piped.xlsx") == "$(stat -c %s "$work/movies.xlsx")" ]] || fail "the piped workbook differs in size"

"$program" --export csv >"$work/before.csv"
"$program" --import xlsx "$work/movies.xlsx" --replace </dev/null >"$work/out" 2>"$work/err" ||
  fail "import: $(cat "$work/err")"
grep -qF "2 unchanged" "$work/out" || fail "import said: $(cat "$work/out")"
"$program" --export csv >"$work/after.csv"
cmp -s "$work/before.csv" "$work/after.csv" || fail "the collection changed: $(diff "$work/before.csv" "$work/after.csv")"
echo "PASS"
