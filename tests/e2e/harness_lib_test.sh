#!/usr/bin/env bash
# The end-to-end machinery itself: a step that fails names itself, where it
# stood and what called it; a server that is stopped has gone when stop_tmux
# returns, and the next one gets a socket of its own.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin harness-lib "$1"
lib=$(realpath "$(dirname "${BASH_SOURCE[0]}")/lib.sh")

# failing_script NAME BODY: a script of NAME.sh that begins as every test
# does, then runs BODY; it must fail, and its standard error goes to
# $work/NAME.err.
failing_script() {
  printf 'source %q\ne2e_begin %q %q\n%s\necho "went on after the failure"\n' \
    "$lib" "$1" "$program" "$2" >"$work/$1.sh"
  if bash "$work/$1.sh" >"$work/$1.out" 2>"$work/$1.err"; then
    fail "$1.sh did not fail: $(cat "$work/$1.out")"
  fi
  ! grep -qF "went on" "$work/$1.out" || fail "$1.sh went on after its failing step"
}

# A command of the script itself: its line and its text.
# shellcheck disable=SC2016  # expanded by the script that runs it
failing_script plain 'ls "$work/not-there"'
grep -qxF "FAIL: step failed with status 2 at plain.sh:3: ls \"\$work/not-there\"" \
  "$work/plain.err" || fail "a failing command: $(cat "$work/plain.err")"

# A command inside a helper of lib.sh: the helper's line and the script's.
failing_script helper 'keys Enter'
grep -qE '^FAIL: step failed with status 1 at lib\.sh:[0-9]+ \(tmuxc\), called from lib\.sh:[0-9]+ \(keys\), called from helper\.sh:3: tmux -L ' \
  "$work/helper.err" || fail "a failing helper: $(cat "$work/helper.err")"

# A command substitution runs its commands without set -e, as before.
# shellcheck disable=SC2016
printf 'source %q\ne2e_begin %q %q\nx=$(false; echo y)\necho "x=$x"\n' \
  "$lib" subshell "$program" >"$work/subshell.sh"
bash "$work/subshell.sh" >"$work/subshell.out" 2>"$work/subshell.err" ||
  fail "a command substitution failed the script: $(cat "$work/subshell.err")"
[[ $(cat "$work/subshell.out") == x=y ]] || fail "command substitution: $(cat "$work/subshell.out")"

# Servers one after the other.
start_shell
first_socket=$socket
first_pid=$(tmuxc display -p '#{pid}')
stop_tmux
! kill -0 "$first_pid" 2>/dev/null || fail "the first server (process $first_pid) still runs"
start_shell
[[ $socket != "$first_socket" ]] || fail "the second server took the first one's socket $socket"
second_pid=$(tmuxc display -p '#{pid}')
[[ $second_pid != "$first_pid" ]] || fail "the second server is the first one"
keys "echo second-server-answers" Enter
wait_for "second-server-answers"
stop_tmux
stop_tmux  # no server: nothing to wait for
echo "PASS"
