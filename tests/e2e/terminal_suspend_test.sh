#!/usr/bin/env bash
# Job control in tmux: the program stopped by SIGTSTP gives the shell its
# terminal settings and its cursor while it is stopped; after `fg` the whole
# screen, row 25 included, is there again, cell for cell and colour for
# colour, and the program goes on from where it waited.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-suspend "$1"
export LC_ALL=C.UTF-8

catalogue A 50 "--7Jaws"
start_shell
run_from_shell "before the stop"
wait_for "<S>ound is On" 25
wait_until "the cursor shows at the menu" cursor_hidden
screen -e >"$work/menu"

kill -TSTP "$(program_pid)"
wait_for "Stopped"
cursor_shown() { [[ $(pane_info '#{cursor_flag}') == 1 ]]; }
wait_until "the cursor is hidden while the program is stopped" cursor_shown
[[ $(pane_info '#{alternate_on}') == 0 ]] || fail "the alternate screen stayed on while stopped"
# The shell clears the whole screen, so that only a redraw of every row, the
# last one included, brings the menu back.
keys "stty -g >'$work/stopped'; clear" Enter
wait_until "the shell did not take the command" test -s "$work/stopped"
cmp -s "$work/before" "$work/stopped" ||
  fail "terminal settings while stopped: $(cat "$work/before") / $(cat "$work/stopped")"
screen_cleared() { ! on_screen "<S>ound is On" && ! on_screen "Select One:"; }
wait_until "the shell did not clear the screen" screen_cleared

keys "fg" Enter
same_screen() { cmp -s "$work/menu" <(screen -e); }
wait_until "the screen after fg is not the screen before the stop" same_screen
wait_until "the cursor shows after fg" cursor_hidden

# The program waits at its menu as before: the sound toggle, then the end.
keys s
wait_for "<S>ound is Off" 25
keys 5
wait_for "Thank you for using the Marqueon V3.20"
wait_until "the program did not end" program_gone
terminal_given_back "after the stop and the end"
[[ $(cat "$work/exit") == 0 ]] || fail "exit status $(cat "$work/exit")"
echo "PASS"
