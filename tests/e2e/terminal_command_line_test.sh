#!/usr/bin/env bash
# The program's command-line extras and its refusals at the start: --help and
# --version on standard output, a one-line message and exit code 1 when
# standard input or output is not a terminal, when the terminal cannot place
# the cursor (TERM=dumb), or when the WAV file of MARQUEON_SOUND is a FIFO.
# Run in a tmux pane with only one of the two redirected (input from /dev/null
# or a pipe, output to a file), or with one of the refused settings, it writes
# nothing to the terminal or to the file, leaves the terminal's settings as
# they were, and creates no data folder.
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

# Case name, how the program is run in the pane, the message expected.
cases=(
  "input-null" "'$program' AC </dev/null" "standard input is not a terminal"
  "input-pipe" "echo 1 | '$program' AC" "standard input is not a terminal"
  "output-file" "'$program' AC >'$work/output-file.out'" "standard output is not a terminal"
  "term-dumb" "TERM=dumb '$program' AC" 'the terminal type "dumb" cannot place the cursor (see TERM)'
  "wav-fifo" "MARQUEON_SOUND=wav:'$work/tones.fifo' '$program' AC" \
  "cannot write the sound file $work/tones.fifo: not a regular file"
)
mkfifo "$work/tones.fifo"  # nobody reads it: the start must not wait for one
{
  printf 'export MARQUEON_DATA=%q MARQUEON_SOUND=silent
' "$work/data"
  # Nothing runs before the pane's output is recorded.
  printf 'tmux -L %q wait-for go
' "$socket"
  printf 'stty -g >%q
' "$work/stty-before"
  for ((i = 0; i < ${#cases[@]}; i += 3)); do
    printf '%s 2>%q; echo $? >%q
' "${cases[i + 1]}" "$work/${cases[i]}.err" "$work/${cases[i]}.exit"
  done
  printf 'stty -g >%q
' "$work/stty-after"
  printf 'echo all done
exec sleep 600
'
} >"$work/cases.sh"
start_pane "bash '$work/cases.sh'"
tmuxc pipe-pane -o -t e2e "cat >'$work/terminal.out'"
tmuxc wait-for -S go
wait_until "the cases did not end" grep -qF "all done" "$work/terminal.out"
[[ $(tr -d '\r' <"$work/terminal.out") == "all done" ]] ||
  fail "wrote to the terminal: $(od -c "$work/terminal.out" | head -5)"
for ((i = 0; i < ${#cases[@]}; i += 3)); do
  name=${cases[i]}
  [[ $(cat "$work/$name.exit") == 1 ]] || fail "exit code $(cat "$work/$name.exit") ($name)"
  [[ $(cat "$work/$name.err") == "tpk320: ${cases[i + 2]}" ]] ||
    fail "message ($name): $(od -c "$work/$name.err" | head -5)"
done
[[ -e $work/output-file.out && ! -s $work/output-file.out ]] || fail "wrote to the file of standard output"
cmp -s "$work/stty-before" "$work/stty-after" || fail "the terminal's settings changed"
[[ ! -e $work/data ]] || fail "touched the data folder without a terminal"
echo "PASS"
