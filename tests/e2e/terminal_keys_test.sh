#!/usr/bin/env bash
# Keys through the real terminal in tmux: the sound toggle at the main menu,
# where Alt+1 does nothing, and the line input of the find command (the title on row 8) edited with
# Home, Ctrl+Left, Insert, End, Escape, a typed accented letter, a character
# the code page lacks, and Ctrl+C's break, whose screen stays after the end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-keys "$1"
export LC_ALL=C.UTF-8

catalogue A 50
start_program

wait_for "Select One:" 19
wait_for "<S>ound is On" 25
keys s
wait_for "<S>ound is Off" 25
keys S
wait_for "<S>ound is On" 25
# Alt+1 is an extended key, which the menu ignores: not Escape and "1".
keys M-1 s
wait_for "<S>ound is Off" 25
on_screen "Select One:" || fail "Alt+1 left the main menu"
keys S
wait_for "<S>ound is On" 25

keys 2
wait_for "║  ........................................ ║" 8
text "world"
keys Home
text "hello "
wait_for "║  hello .........." 8
keys C-Left Insert
text "é"
wait_for "║  éhello .........." 8
wait_until "the cursor did not show at the edit position (row 8, column 24)" cursor_at 23 7
keys End
text "€!"  # the euro sign is refused; "!" is entered
wait_for "║  éhello !........." 8
keys Escape
wait_for "║          ......." 8
text "abc"
keys Left Left C-Right F1
text "d"
wait_for "║  abcd    ......." 8

# Ctrl+C in a line input: "*Break*", and the program ends with that screen left.
keys C-c
wait_for_exit "Ctrl+C did not end the program"
screen | grep -qF "*Break*" || fail "the break's screen was not left"
screen | grep -qF "[Movie Title]" || fail "the screen under the break was not left"
echo "PASS"
