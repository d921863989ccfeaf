#!/usr/bin/env bash
# The terminal given back in tmux when the program is ended by SIGTERM,
# SIGINT or SIGHUP: the shell's terminal settings as before, the cursor
# visible, and the program's last screen still readable.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-restore "$1"
export LC_ALL=C.UTF-8

empty_catalogue A 50

program_pid() { pgrep -P "$(pane_info '#{pane_pid}')" -x tpk320 || true; }
program_gone() { [[ -z $(program_pid) ]]; }
# The screen and the cursor's visibility may reach tmux in separate writes.
cursor_hidden() { [[ $(pane_info '#{cursor_flag}') == 0 ]]; }

start_pane "env PS1='$ ' bash --norc --noprofile"

for signal in TERM INT HUP; do
  rm -f "$work/before" "$work/after" "$work/exit"
  keys "clear; stty -g >'$work/before'; MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent '$program' AC" Enter
  wait_until "the main menu did not appear ($signal)" on_screen "Select One:"
  wait_until "the cursor shows at the menu" cursor_hidden
  pid=$(program_pid)
  [[ -n $pid ]] || fail "no program to signal"
  kill "-$signal" "$pid"
  wait_until "the program did not end on SIG$signal" program_gone
  # A separate command line: the shell drops the rest of a line whose program
  # a SIGINT ended.
  keys "echo \$? >'$work/exit'; stty -g >'$work/after'" Enter
  wait_until "the shell did not come back after SIG$signal" test -s "$work/after"
  cmp -s "$work/before" "$work/after" ||
    fail "terminal settings changed by SIG$signal: $(cat "$work/before") / $(cat "$work/after")"
  [[ $(pane_info '#{cursor_flag}') == 1 ]] || fail "the cursor stayed hidden after SIG$signal"
  [[ $(pane_info '#{alternate_on}') == 0 ]] || fail "the alternate screen stayed on"
  on_screen "╔[Main Menu]" || fail "the last screen was not left after SIG$signal"
  code=$(cat "$work/exit")
  case $signal in
    TERM) [[ $code == 143 ]] ;;
    INT) [[ $code == 130 ]] ;;
    HUP) [[ $code == 129 ]] ;;
  esac || fail "exit status $code after SIG$signal"
done
echo "PASS"
