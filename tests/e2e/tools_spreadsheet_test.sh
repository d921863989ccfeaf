#!/usr/bin/env bash
# The spreadsheet files of the real binary: --export xlsx refused on a
# terminal (a binary file would garble it) with the line that says what to
# do, written in full to a pipe or a file; that workbook imported back gives
# the same collection, with the backup of the save that replaced it. The
# spreadsheet tools load their module from beside the program or from the
# private library folder next to its bin folder: a copy of the program
# without it refuses them in one line that names the file, and runs the rest.
# An export killed by a signal leaves no file behind.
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

# An export killed by any signal, at any moment, leaves nothing in the
# temporary folder once one more run has passed (999 movies: the workbook is
# written for some tens of milliseconds).
mkdir -p "$work/big/A" "$work/tmp"
printf ' 999 \r\n' >"$work/big/A/MTOT.MAX"
{
  printf ' 999 \r\n'
  for tape in $(seq -w 1 999); do printf '%-80s\r\n' "${tape}Movie-number-$tape" | tr ' ' '-'; done
} >"$work/big/A/MOVIES.TPK"
for signal in KILL TERM INT HUP; do
  for delay in 0.01 0.02 0.03 0.04 0.05 0.06 0.08; do
    MARQUEON_DATA="$work/big" TMPDIR="$work/tmp" "$program" --export xlsx </dev/null >"$work/killed.xlsx" 2>/dev/null &
    sleep "$delay"
    kill -s "$signal" $! 2>/dev/null || true
    wait $! || true
  done
done
MARQUEON_DATA="$work/big" TMPDIR="$work/tmp" "$program" --export xlsx </dev/null >"$work/killed.xlsx" ||
  fail "the export after the kills"
[[ -z $(ls -A "$work/tmp") ]] || fail "the killed exports left: $(ls -A "$work/tmp")"

mkdir -p "$work/bare/bin"
cp "$program" "$work/bare/bin/tpk320"
bare="$work/bare/bin/tpk320"
for tool in "--export xlsx" "--import xlsx $work/movies.xlsx --replace" "--import ods $work/movies.xlsx"; do
  # shellcheck disable=SC2086
  if "$bare" $tool </dev/null >"$work/out" 2>"$work/err"; then fail "$tool ran without its module"; fi
  [[ ! -s $work/out ]] || fail "$tool without its module printed: $(cat "$work/out")"
  [[ $(wc -l <"$work/err") == 1 ]] || fail "$tool without its module said: $(cat "$work/err")"
  [[ $(cat "$work/err") == "tpk320: the spreadsheet module $work/bare/"*"/marqueon/marqueon-sheets.so cannot be loaded (cannot open shared object file: No such file or directory)" ]] ||
    fail "$tool without its module said: $(cat "$work/err")"
done
"$bare" --export csv >"$work/bare.csv" || fail "--export csv needs the spreadsheet module"
cmp -s "$work/before.csv" "$work/bare.csv" || fail "the import without its module changed the collection"
# A file there that is no module is named with the loader's reason.
echo "no module" >"$work/bare/bin/marqueon-sheets.so"
if "$bare" --export xlsx </dev/null >"$work/out" 2>"$work/err"; then fail "a broken module was taken"; fi
[[ $(cat "$work/err") == "tpk320: the spreadsheet module $work/bare/bin/marqueon-sheets.so cannot be loaded ("*")" ]] ||
  fail "with a broken module: $(cat "$work/err")"
echo "PASS"
