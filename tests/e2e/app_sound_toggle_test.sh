#!/usr/bin/env bash
# The sound toggle of the real program's main menu: S switches the status
# line to Off, s back to On; other keys change nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin app-sound "$1"

catalogue C 50
tmux_conf_256color
start_program c c

wait_for "<S>ound is On                   Data Drive is C:"
keys "S"
wait_for "<S>ound is Off                  Data Drive is C:"
keys "x" "9" "s"
wait_for "<S>ound is On                   Data Drive is C:"
screen | grep -qF "Select One:"
echo "sound toggle: ok"
