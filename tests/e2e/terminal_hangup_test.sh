#!/usr/bin/env bash
# SIGHUP in the middle of a typed line, in tmux: in the add command with one
# movie accepted but not yet saved and the next title half typed, at the find
# prompt, and in a field being replaced in insert mode. Each time the shell's
# terminal settings are as before, the cursor shows, the exit status is the
# signal's, and the drive folder holds MTOT.MAX and MOVIES.TPK byte for byte as
# before and nothing beside them (no half-written new file). Then the window
# closed under a program that ignores SIGHUP (as under nohup) in the add
# command: it ends on the lost terminal with one line on standard error and
# exit code 1, and saves nothing either.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-hangup "$1"
export LC_ALL=C.UTF-8

drive="$work/data/A"
catalogue A 60 "--7Jaws"
mkdir -p "$work/saved"
cp -p "$drive/MTOT.MAX" "$drive/MOVIES.TPK" "$work/saved/"

blank_tape="║      ...      ║"
blank_title="║  ........................................ ║"

typing_in_add() {
  keys 1
  wait_for "$blank_tape" 3
  text 12
  keys Enter
  wait_for "$blank_title" 8
  text Alien
  keys Enter PG Enter 117 Enter Horror Enter Sam Enter
  wait_for "Are the Above Entries Correct? (*y/n)"
  keys y
  wait_for "$blank_tape" 3
  text 13
  keys Enter
  wait_for "$blank_title" 8
  text "Aliens, the ret"
  wait_for "║  Aliens, the ret........................." 8
  wait_until "the cursor is not after the typed title" cursor_at 37 7
}
typing_at_find() {
  keys 2
  wait_for "$blank_title" 8
  text "Ja"
  wait_for "║  Ja......................................" 8
  wait_until "the cursor is not after the search text" cursor_at 24 7
}
typing_in_edit() {
  keys 2
  wait_for "$blank_title" 8
  text Jaws
  keys Enter
  wait_for "    2.             ║  Jaws------" 8
  keys 2
  wait_until "the cursor is not at the title" cursor_at 22 7
  keys Insert
  text "Jaws 2"
  wait_for "║  Jaws 2------" 8
  wait_until "the cursor is not after the new title" cursor_at 28 7
}

# files_untouched CASE: the data files as before, and nothing beside them.
files_untouched() {
  cmp "$work/saved/MTOT.MAX" "$drive/MTOT.MAX" || fail "MTOT.MAX changed ($1)"
  cmp "$work/saved/MOVIES.TPK" "$drive/MOVIES.TPK" || fail "MOVIES.TPK changed ($1)"
  [[ $(ls -A "$drive") == "$(printf 'MOVIES.TPK\nMTOT.MAX')" ]] ||
    fail "the drive folder holds: $(ls -A "$drive" | tr '\n' ' ') ($1)"
}

start_shell

for scenario in typing_in_add typing_at_find typing_in_edit; do
  run_from_shell "$scenario"
  $scenario
  signal_program HUP "$scenario"
  terminal_given_back "$scenario"
  [[ $(cat "$work/exit") == 129 ]] || fail "exit status $(cat "$work/exit") ($scenario)"
  files_untouched "$scenario"
done

rm -f "$work/exit"
tmuxc new-window -t e2e -n closing "trap '' HUP; MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent \
  '$program' AC 2>'$work/err'; echo \$? >'$work/exit'"
wait_until "the main menu did not appear (window closed)" on_screen "Select One:"
typing_in_add
tmuxc kill-window -t e2e:closing
wait_until "the program did not end when its window closed" test -s "$work/exit"
[[ $(cat "$work/exit") == 1 ]] || fail "exit status $(cat "$work/exit") (window closed)"
[[ $(cat "$work/err") == "tpk320: the terminal has closed" ]] ||
  fail "standard error (window closed): $(cat "$work/err")"
files_untouched "window closed"
echo "PASS"
