#!/usr/bin/env bash
# The program's command-line extras and its refusal to run without a
# terminal: --help and --version on standard output, a one-line message and
# exit code 1 when standard input or output is not a terminal.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-command-line "$1"

"$program" --version >"$work/out" 2>"$work/err" || fail "--version failed"
[[ $(cat "$work/out") == "tpk320 (Marqueon) 3.20" && ! -s $work/err ]] || fail "--version: $(cat "$work/out")"

"$program" --help >"$work/out" 2>"$work/err" || fail "--help failed"
for word in "Usage: tpk320 [PARAMETER]" "A to E" MARQUEON_DATA MARQUEON_DRIVE_A MARQUEON_LPT1 MARQUEON_SOUND MTOT.MAX MOVIES.TPK; do
  grep -qF -- "$word" "$work/out" || fail "--help does not name $word"
done

export MARQUEON_DATA="$work/data" MARQUEON_SOUND=silent
set +e
"$program" AC </dev/null >"$work/out" 2>"$work/err"
code=$?
set -e
[[ $code == 1 ]] || fail "exit code $code without a terminal"
[[ ! -s $work/out ]] || fail "wrote to standard output without a terminal"
[[ $(wc -l <"$work/err") == 1 ]] && grep -qF "standard input and standard output are not terminals" "$work/err" ||
  fail "message: $(cat "$work/err")"
[[ ! -e $work/data ]] || fail "touched the data folder without a terminal"
echo "PASS"
