#!/usr/bin/env bash
# The first run of the real program on an empty data folder: the capacity
# question, a refused answer, an accepted one, both files, the main menu, and
# the closing screen.
set -euo pipefail
program=$1
socket="marqueon-app-first-run-$$"
work=$(mktemp -d)
export TMUX_TMPDIR="$work"  # the server's socket goes with the rest
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"
tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
  "MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent '$program'; echo \$? >'$work/exit-code'; sleep 120"

screen() { tmux -L "$socket" capture-pane -p; }
wait_for() {
  for _ in $(seq 200); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "never shown: $1" >&2
  screen >&2
  exit 1
}

wait_for "How many Movie Titles do you expect to enter (50 - 999 Max.):?"
tmux -L "$socket" send-keys "abc" Enter
wait_for "Redo from start"
tmux -L "$socket" send-keys "499.5" Enter
wait_for "Select One:"
wait_for "<S>ound is On                   Data Drive is A:"

cmp <(printf ' 500 \r\n') "$work/data/A/MTOT.MAX"
cmp <(printf ' 0 \r\n') "$work/data/A/MOVIES.TPK"

tmux -L "$socket" send-keys "5"
wait_for "Thank you for using the Marqueon V3.20"
for _ in $(seq 200); do
  [[ -s "$work/exit-code" ]] && break
  sleep 0.1
done
[[ "$(cat "$work/exit-code")" == 0 ]]
echo "first run: ok"
