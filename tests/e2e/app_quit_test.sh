#!/usr/bin/env bash
# Quitting the real program through the closing screen leaves the data files
# exactly as they were; a drive letter outside A to E is refused.
set -euo pipefail
program=$1
base="marqueon-app-quit-$$"
socket=$base
work=$(mktemp -d)
export TMUX_TMPDIR="$work"  # the server's socket goes with the rest
cleanup() {
  tmux -L "$base" kill-server 2>/dev/null || true
  tmux -L "$base-refusal" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

record=$(printf '%-80s' "  7Jaws" | tr ' ' '-')
mkdir -p "$work/data/A" "$work/before"
printf ' 60 \r\n' >"$work/data/A/MTOT.MAX"
printf ' 1 \r\n%s\r\n' "$record" >"$work/data/A/MOVIES.TPK"
cp -p "$work/data/A/MTOT.MAX" "$work/data/A/MOVIES.TPK" "$work/before/"
printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"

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
wait_for_exit() {
  for _ in $(seq 200); do
    [[ -s "$work/exit-code" ]] && break
    sleep 0.1
  done
  [[ "$(cat "$work/exit-code" 2>/dev/null)" == 0 ]] || { echo "exit code not 0" >&2; exit 1; }
  rm -f "$work/exit-code"
}
start() {
  tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
    "MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent '$program' $*; echo \$? >'$work/exit-code'; sleep 120"
}

start
wait_for "Select One:"
tmux -L "$socket" send-keys "5"
wait_for "Thank you for using the Marqueon V3.20"
wait_for_exit
cmp "$work/before/MTOT.MAX" "$work/data/A/MTOT.MAX"
cmp "$work/before/MOVIES.TPK" "$work/data/A/MOVIES.TPK"
[[ "$(ls "$work/data/A")" == "$(printf 'MOVIES.TPK\nMTOT.MAX')" ]]
tmux -L "$socket" kill-server
socket="$base-refusal"  # a server of its own: the first may still be shutting down

start F
wait_for "Drive parameter must be A thru E!"
wait_for "If you type 'TPK320 C' then drive C: will be the default."
wait_for_exit
[[ ! -e "$work/data/F" ]]
echo "quit: ok"
