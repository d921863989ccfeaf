#!/usr/bin/env bash
# The real terminal in tmux: the title screen's menu box with its double lines
# and its shadow, the notice in a window that is too small and the whole
# screen again when it is large enough, and the closing screen left in place
# after the program ends.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-screen "$1"
export LC_ALL=C.UTF-8

catalogue A 50
start_program AC

wait_for "Select One:" 19
row 6 | grep -qF "╔[Main Menu]═════" || fail "the menu box's top frame"
row 20 | grep -qF "╚═══════════════════════════════════╝" || fail "the menu box's bottom frame"
row 12 | grep -qF "║  3. Sort the Movie Library        ║" || fail "the menu box's sides"

# The shadow: two black cells left of the frame, a black band under it, in
# the box's yellow, beside the magenta box on the blue screen.
coloured=$(screen -e)
sed -n 10p <<<"$coloured" | grep -qF $'\e[40m  \e[45m║' || fail "the shadow beside the box"
sed -n 21p <<<"$coloured" | grep -qE $'\e\\[40m {37}\e\\[36m\e\\[44m' || fail "the shadow under the box"
sed -n 6p <<<"$coloured" | grep -qF $'\e[93m\e[45m╔' || fail "the box's colours"

# Too small: a notice instead of the screen; large enough: the screen, whole.
tmuxc resize-window -t e2e -x 70 -y 20
wait_for "enlarge"
tmuxc resize-window -t e2e -x 80 -y 25
wait_for "╔[Main Menu]" 6
wait_for "Select One:" 19
row 20 | grep -qF "╚═══════════════════════════════════╝" || fail "the screen came back whole"
screen | grep -qF "enlarge" && fail "the notice stayed"

# Quit: the closing screen stays where it was drawn once the program is over.
keys 5
wait_for_exit
screen | grep -qF "Thank you for using the Marqueon V3.20" || fail "the closing screen was not left"
[[ $(pane_info '#{cursor_flag}') == 1 ]] || fail "the cursor is hidden after the end"
echo "PASS"
