#!/usr/bin/env bash
# The terminal given back in tmux when the program is ended by SIGTERM,
# SIGINT or SIGHUP: the shell's terminal settings as before, the cursor
# visible, and the program's last screen still readable.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-restore "$1"
export LC_ALL=C.UTF-8

catalogue A 50

start_shell

for signal in TERM INT HUP; do
  run_from_shell "SIG$signal"
  wait_until "the cursor shows at the menu" cursor_hidden
  signal_program "$signal" "SIG$signal"
  terminal_given_back "after SIG$signal"
  on_screen "╔[Main Menu]" || fail "the last screen was not left after SIG$signal"
  code=$(cat "$work/exit")
  case $signal in
    TERM) [[ $code == 143 ]] ;;
    INT) [[ $code == 130 ]] ;;
    HUP) [[ $code == 129 ]] ;;
  esac || fail "exit status $code after SIG$signal"
done
echo "PASS"
