#!/usr/bin/env bash
# Keys through the real terminal in tmux: the sound toggle at the main menu,
# and the line input of the find command (the title on row 8) edited with
# Home, Ctrl+Left, Insert, End, Escape, a typed accented letter, a character
# the code page lacks, and Ctrl+C's break, whose screen stays after the end.
set -euo pipefail

binary=$(realpath "$1")
socket="marqueon-terminal-keys-$$"
work=$(mktemp -d)
tmuxc() { tmux -L "$socket" "$@"; }
cleanup() {
  tmuxc kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8

mkdir -p "$work/data/A"
printf ' 50 \r\n' >"$work/data/A/MTOT.MAX"
printf ' 0 \r\n' >"$work/data/A/MOVIES.TPK"

screen() { tmuxc capture-pane -p -t e2e; }
row() { screen | sed -n "${1}p"; }
fail() {
  echo "FAIL: $1"
  screen
  exit 1
}
# wait_for TEXT ROW: polls the row for the text for up to 20 s.
wait_for() {
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    row "$2" | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "'$1' did not appear on row $2"
}
keys() { tmuxc send-keys -t e2e "$@"; }
text() { tmuxc send-keys -t e2e -l -- "$1"; }

tmuxc -f /dev/null new-session -d -x 80 -y 25 -s e2e \
  "env MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent '$binary'; echo \$? >'$work/exit'; exec sleep 600"

wait_for "Select One:" 19
wait_for "<S>ound is On" 25
keys s
wait_for "<S>ound is Off" 25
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
[[ $(tmuxc display -p -t e2e '#{cursor_flag} #{cursor_x} #{cursor_y}') == "1 23 7" ]] ||
  fail "the cursor while the line waits: $(tmuxc display -p -t e2e '#{cursor_flag} #{cursor_x} #{cursor_y}')"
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
deadline=$((SECONDS + 20))
until [[ -s $work/exit ]] || ((SECONDS >= deadline)); do sleep 0.1; done
[[ -s $work/exit ]] || fail "Ctrl+C did not end the program"
[[ $(cat "$work/exit") == 0 ]] || fail "exit code $(cat "$work/exit")"
screen | grep -qF "*Break*" || fail "the break's screen was not left"
screen | grep -qF "[Movie Title]" || fail "the screen under the break was not left"
echo "PASS"
