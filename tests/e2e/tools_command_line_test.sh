#!/usr/bin/env bash
# The command-line tools of the real binary, run as scripts run them: no
# terminal (input from a file or a pipe, output to a file), results on
# standard output, errors as one line on standard error, exit codes 0, 1 and
# 2; an output that cannot be written is exit code 1. A tool that writes refuses the drive while a copy of the program holds
# it, a tool that reads does not; the program's own save keeps a backup; a
# backup that cannot be written does not stop the import and is told in one
# line, by the program too when a signal ends it. The bell: MARQUEON_SOUND=bell, and auto over SSH, ring the
# terminal's bell, one ring for the start-up's tone.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin tools-command-line "$1"

export MARQUEON_DATA="$work/data" MARQUEON_SOUND=silent
catalogue A 60 "007Jaws------------------------------------PG--2:04Horror" "042Alien, the"
header="tape,title,rating,run_time,category,on_loan_to"

# run CODE COMMAND...: runs the tool with no terminal; its output goes to
# $work/out and $work/err, and its exit code must be CODE.
run() {
  local expected=$1 code
  shift
  set +e
  "$@" </dev/null >"$work/out" 2>"$work/err"
  code=$?
  set -e
  [[ $code == "$expected" ]] || fail "$* exited $code, not $expected: $(cat "$work/err")"
}
one_error_line() {
  [[ $(wc -l <"$work/err") == 1 ]] && grep -qF -- "$1" "$work/err" || fail "stderr: $(cat "$work/err")"
}

run 0 "$program" --export csv
[[ ! -s $work/err ]] || fail "export wrote to stderr: $(cat "$work/err")"
printf '%s\r\n' "$header" "007,Jaws,PG,2:04,Horror," "042,\"Alien, the\",,,," >"$work/expected.csv"
cmp -s "$work/out" "$work/expected.csv" || fail "export: $(od -c "$work/out" | head)"
cp "$work/out" "$work/a.csv"
# An output that cannot be written (a full disk) is a failure, never a quiet 0.
for words in "--export csv" "--export json" "--export html" "--find alien" "-V"; do
  set +e
  # shellcheck disable=SC2086  # the words are split on purpose
  "$program" $words </dev/null >/dev/full 2>"$work/err"
  code=$?
  set -e
  [[ $code == 1 ]] || fail "$words into a full disk exited $code"
  one_error_line "tpk320: standard output could not be written: No space left on device"
done

# A report that could not be printed after the work was written says so, so
# that a script does not run the import again.
run 0 "$program" --capacity 50 C
printf 'tape,title\r\n1,One\r\n' >"$work/one.csv"
set +e
"$program" --import csv "$work/one.csv" C </dev/null >/dev/full 2>"$work/err"
code=$?
set -e
[[ $code == 1 ]] || fail "an import whose report hit a full disk exited $code"
one_error_line "tpk320: standard output could not be written: No space left on device; the import was written to drive C: all the same"
[[ $(head -c 4 "$work/data/C/MOVIES.TPK") == " 1 "* ]] || fail "the import was not written"

# Into an empty drive through a pipe, and out again: the same file.
run 0 "$program" --capacity 50 B
"$program" --import csv - B <"$work/a.csv" >"$work/out" 2>"$work/err" || fail "import: $(cat "$work/err")"
"$program" --export csv B | cmp -s - "$work/a.csv" || fail "the round trip changed the export"

for words in "--nonsense" "-x" "-A" "--export xml" "--capacity 20" "--import csv" "--help extra" "--loans F"; do
  # shellcheck disable=SC2086  # the words are split on purpose
  run 2 "$program" $words
  one_error_line "usage: tpk320"
  [[ ! -s $work/out ]] || fail "$words wrote to stdout"
done
# Text from outside quoted in a message can never act on the terminal: the
# control characters and broken bytes of a file, a file name or a word are
# escaped, and standard error holds no control byte but its line feeds.
printable_stderr() {
  ! LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$work/err" && [[ $(tr -d '\000' <"$work/err" | wc -c) == $(wc -c <"$work/err") ]] ||
    fail "$1: stderr holds control bytes: $(od -c "$work/err" | head -5)"
}
printf 'tape,\033]0;PWNED\007\033[2J\033[31mtitle\r\n1,A\r\n' >"$work/e.csv"
run 1 "$program" --import csv "$work/e.csv"
printable_stderr "a hostile header"
one_error_line 'unknown column "\x1b]0;PWNED\x07\x1b[2J\x1b[31mtitle"'
printf '\xff\xfet\x00a\x00p\x00e\x00\r\x00\n\x00' >"$work/utf16.csv"
run 1 "$program" --import csv "$work/utf16.csv"
printable_stderr "a UTF-16 file"
cp "$work/e.csv" "$work/name"$'\033[2J'".csv"
run 1 "$program" --import csv "$work/name"$'\033[2J'".csv"
printable_stderr "a hostile file name"
grep -qF 'name\x1b[2J.csv' "$work/err" || fail "the file name is not shown escaped: $(cat -v "$work/err")"
run 2 "$program" --find alien $'--\033]0;X\007'
printable_stderr "a hostile option"

run 0 "$program" -V
[[ $(cat "$work/out") == "tpk320 (Marqueon) 3.20" ]] || fail "-V: $(cat "$work/out")"
run 0 "$program" -h
grep -qF -- "--export csv|json" "$work/out" || fail "-h does not list the tools"
run 1 "$program" --export csv D
one_error_line "drive D: holds no collection yet"

# A running copy holds drive A:.
tmux_conf_256color
start_program
wait_for "Select One:"
cp "$work/data/A/MOVIES.TPK" "$work/movies-before"
"$program" --import csv - A <"$work/a.csv" >"$work/out" 2>"$work/err" && fail "import on a drive in use"
one_error_line "is in use by process"
run 1 "$program" --capacity 100
one_error_line "is in use by process"
cmp -s "$work/movies-before" "$work/data/A/MOVIES.TPK" || fail "a refused import wrote MOVIES.TPK"
run 0 "$program" --find alien
[[ $(cat "$work/out") == "042  Alien, the" ]] || fail "find while the drive is held: $(cat "$work/out")"
# The program's own save (a sort) keeps the file it replaces as a backup.
keys 3
wait_for "Sort"
keys 1
wait_until "the sort did not save" test -d "$work/state/marqueon/backups/A"
wait_for "Select One:"
backup=("$work"/state/marqueon/backups/A/MOVIES-*.TPK)
[[ ${#backup[@]} == 1 ]] && cmp -s "${backup[0]}" "$work/movies-before" ||
  fail "the sort's backup: $(ls "$work/state/marqueon/backups/A")"
rm -r "$work/state"
keys 5
wait_for_exit
stop_tmux

# The drive is free; the backup folder cannot be made: the import is done
# and one line tells of the backup.
printf 'not a folder' >"$work/state-file"
XDG_STATE_HOME="$work/state-file" "$program" --import csv - A <"$work/a.csv" >"$work/out" 2>"$work/err" ||
  fail "import without a backup folder: $(cat "$work/err")"
one_error_line "tpk320: no backup of MOVIES.TPK kept: $work/state-file"
grep -qF "2 movies added to drive A: (4 held, capacity 60)" "$work/out" || fail "import: $(cat "$work/out")"
"$program" --import csv - A <"$work/a.csv" >/dev/null 2>"$work/err" || fail "import: $(cat "$work/err")"
run 0 "$program" --backups
grep -qE '^MOVIES-[0-9]{8}T[0-9]{6}\.[0-9]{3}Z\.TPK  [0-9-]{10} [0-9:]{8} UTC  4 movies$' "$work/out" ||
  fail "backups: $(cat "$work/out")"
run 0 "$program" --restore "$(cut -d' ' -f1 "$work/out")"
# Restored to four movies: Jaws and Alien twice each.
run 1 "$program" --check
grep -qF 'duplicate tape number 007: movies 1 (Jaws), 3 (Jaws)' "$work/out" || fail "check: $(cat "$work/out")"

# A backup that the program's save could not keep is told also when a signal
# ends the run, after the terminal is given back.
program_env=(XDG_STATE_HOME="$work/state-file")
start_program
wait_for "Select One:"
cp "$work/data/A/MOVIES.TPK" "$work/movies-before"
keys 3
wait_for "Sort"
keys 1
wait_until "the sort did not save" bash -c "! cmp -s '$work/movies-before' '$work/data/A/MOVIES.TPK'"
wait_for "Select One:"
signal_program TERM "a save without its backup"
wait_until "no exit status after SIGTERM" test -s "$work/exit"
[[ $(cat "$work/exit") == 143 ]] || fail "exit status $(cat "$work/exit") after SIGTERM"
screen -J | grep -qF "tpk320: no backup of MOVIES.TPK kept: $work/state-file" ||
  fail "the backup's failure was not told at SIGTERM"
stop_tmux
program_env=()

# The bell: the program's own output to the terminal, recorded from its start.
bells_of() {
  use_socket "$socket-$1"
  {
    printf 'export MARQUEON_DATA=%q %s\n' "$work/data" "$2"
    printf 'tmux -L %q wait-for go\n' "$socket"
    printf '%q A\nexec sleep 600\n' "$program"
  } >"$work/$1.sh"
  start_pane "bash '$work/$1.sh'"
  tmuxc pipe-pane -o -t e2e "cat >'$work/$1.out'"
  tmuxc wait-for -S go
  wait_for "Select One:"
  keys 5
  wait_for "Thank you for using"
  tr -cd '\a' <"$work/$1.out" | wc -c
  stop_tmux
}
[[ $(bells_of silent MARQUEON_SOUND=silent) == 0 ]] || fail "the silent setting rang the bell"
bells=$(bells_of bell MARQUEON_SOUND=bell)
[[ $bells -ge 1 && $bells -le 3 ]] || fail "MARQUEON_SOUND=bell rang $bells bells"
bells=$(bells_of ssh "MARQUEON_SOUND=auto SSH_CONNECTION='10.0.0.2 50000 10.0.0.1 22'")
[[ $bells -ge 1 ]] || fail "auto over SSH rang no bell"
echo "PASS"
