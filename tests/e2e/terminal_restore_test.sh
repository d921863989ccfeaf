#!/usr/bin/env bash
# The terminal given back in tmux when the program is ended by any signal
# whose default action ends a program (SIGTERM, SIGINT, SIGHUP, SIGQUIT, the
# user and timer signals, a broken pipe, ...): the shell's terminal settings as
# before, the cursor visible, the program's last screen still readable, and
# the program ended by that signal.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-restore "$1"
export LC_ALL=C.UTF-8

catalogue A 50

start_shell
keys "ulimit -c 0" Enter  # the signals that dump a core leave none behind

for signal in TERM INT HUP QUIT ILL TRAP SYS USR1 USR2 PIPE ALRM XCPU VTALRM PROF; do
  run_from_shell "SIG$signal"
  wait_until "the cursor shows at the menu" cursor_hidden
  signal_program "$signal" "SIG$signal"
  terminal_given_back "after SIG$signal"
  on_screen "╔[Main Menu]" || fail "the last screen was not left after SIG$signal"
  code=$(cat "$work/exit")
  [[ $code == $((128 + $(kill -l "$signal"))) ]] || fail "exit status $code after SIG$signal"
done
echo "PASS"
