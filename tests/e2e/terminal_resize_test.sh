#!/usr/bin/env bash
# Window sizes in tmux. A program started in a window too small for its screen
# shows the notice, and once the window is 80x25 the main menu cell for cell
# and colour for colour as a program started at that size draws it, and takes
# keys. A window shrunk under a line input, one column short and then one line
# short, shows the notice, rings the bell for each key typed at it and acts on
# none, and grown back gets the whole screen again, the typed text and the
# cursor included.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-resize "$1"
export LC_ALL=C.UTF-8

catalogue A 50
tmux_conf_256color
# same_screen FILE: the pane, with its colours, is the one saved in the file.
same_screen() { cmp -s "$1" <(screen -e); }
# two_bells FILE: the terminal output recorded in the file rang the bell twice.
two_bells() { [[ -e $1 && $(tr -cd '\a' <"$1" | wc -c) == 2 ]]; }

# The main menu of a program started at 80x25, as the reference.
start_program AC
wait_for "Select One:" 19
wait_for "<S>ound is On" 25
wait_until "the cursor shows at the menu" cursor_hidden
screen -e >"$work/menu"
stop_tmux
use_socket "$socket-small"  # a server of its own: the first may still be shutting down

pane_columns=60 pane_lines=20
start_program AC
wait_for "This one has 60 columns and 20 lines: please enlarge it."
on_screen "Select One:" && fail "the menu was drawn into the small window"
tmuxc resize-window -t e2e -x 80 -y 25
wait_until "the menu after the enlargement is not the menu of a start at 80x25" \
  same_screen "$work/menu"
[[ $(cursor) == 0* ]] || fail "the cursor shows at the menu after the enlargement"

keys 2
wait_for "║  ........................................ ║" 8
text "Ja"
wait_for "║  Ja......................................" 8
wait_until "the cursor is not at the edit position" cursor_at 24 7
screen -e >"$work/find"

for size in "79 25" "80 24"; do
  read -r columns lines <<<"$size"
  tmuxc resize-window -t e2e -x "$columns" -y "$lines"
  wait_for "This one has $columns columns and $lines lines: please enlarge it."
  # Typed blind: each key is dropped with the bell.
  tmuxc pipe-pane -t e2e "cat >'$work/small.out'"
  text "x"
  keys Enter
  wait_until "no bell for each key at ${columns}x$lines" two_bells "$work/small.out"
  tmuxc pipe-pane -t e2e
  tmuxc resize-window -t e2e -x 80 -y 25
  wait_until "the screen after ${columns}x$lines and back is not whole" same_screen "$work/find"
  wait_until "the cursor is not back at the edit position after ${columns}x$lines" cursor_at 24 7
done

text "ws"
wait_for "║  Jaws...................................." 8
echo "PASS"
