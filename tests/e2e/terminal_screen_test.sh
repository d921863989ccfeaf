#!/usr/bin/env bash
# The real terminal in tmux: the title screen's menu box with its double lines
# and its shadow, the notice in a window that is too small and the whole
# screen again when it is large enough, and the closing screen left in place
# after the program ends.
set -euo pipefail

binary=$(realpath "$1")
socket="marqueon-terminal-screen-$$"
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
# wait_for TEXT [ROW]: polls the pane for the text (on the row) for up to 20 s.
wait_for() {
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    if [[ -n ${2:-} ]]; then
      row "$2" | grep -qF -- "$1" && return 0
    else
      screen | grep -qF -- "$1" && return 0
    fi
    sleep 0.1
  done
  fail "'$1' did not appear${2:+ on row $2}"
}
wait_for_file() {
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    [[ -s $1 ]] && return 0
    sleep 0.1
  done
  fail "the program did not end"
}

tmuxc -f /dev/null new-session -d -x 80 -y 25 -s e2e \
  "env MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent '$binary' AC; echo \$? >'$work/exit'; exec sleep 600"

wait_for "Select One:" 19
row 6 | grep -qF "╔[Main Menu]═════" || fail "the menu box's top frame"
row 20 | grep -qF "╚═══════════════════════════════════╝" || fail "the menu box's bottom frame"
row 12 | grep -qF "║  3. Sort the Movie Library        ║" || fail "the menu box's sides"

# The shadow: two black cells left of the frame, a black band under it, in
# the box's yellow, beside the magenta box on the blue screen.
coloured=$(tmuxc capture-pane -p -e -t e2e)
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
tmuxc send-keys -t e2e 5
wait_for_file "$work/exit"
[[ $(cat "$work/exit") == 0 ]] || fail "exit code $(cat "$work/exit")"
screen | grep -qF "Thank you for using the Marqueon V3.20" || fail "the closing screen was not left"
[[ $(tmuxc display -p -t e2e '#{cursor_flag}') == 1 ]] || fail "the cursor is hidden after the end"
echo "PASS"
