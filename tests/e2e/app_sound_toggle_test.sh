#!/usr/bin/env bash
# The sound toggle of the real program's main menu: S switches the status
# line to Off, s back to On; other keys change nothing.
set -euo pipefail
program=$1
socket="marqueon-app-sound-$$"
work=$(mktemp -d)
export TMUX_TMPDIR="$work"  # the server's socket goes with the rest
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/data/C"
printf ' 50 \r\n' >"$work/data/C/MTOT.MAX"
printf ' 0 \r\n' >"$work/data/C/MOVIES.TPK"
printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"
tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
  "MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent '$program' c c; sleep 120"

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

wait_for "<S>ound is On                   Data Drive is C:"
tmux -L "$socket" send-keys "S"
wait_for "<S>ound is Off                  Data Drive is C:"
tmux -L "$socket" send-keys "x" "9" "s"
wait_for "<S>ound is On                   Data Drive is C:"
screen | grep -qF "Select One:"
echo "sound toggle: ok"
