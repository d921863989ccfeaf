#!/usr/bin/env bash
# Quitting the real program through the closing screen leaves the data files
# exactly as they were; a drive letter outside A to E is refused.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin app-quit "$1"

catalogue A 60 "--7Jaws"
mkdir -p "$work/before"
cp -p "$work/data/A/MTOT.MAX" "$work/data/A/MOVIES.TPK" "$work/before/"
tmux_conf_256color

start_program
wait_for "Select One:"
keys "5"
wait_for "Thank you for using the Marqueon V3.20"
wait_for_exit
cmp "$work/before/MTOT.MAX" "$work/data/A/MTOT.MAX"
cmp "$work/before/MOVIES.TPK" "$work/data/A/MOVIES.TPK"
[[ "$(ls "$work/data/A")" == "$(printf 'MOVIES.TPK\nMTOT.MAX')" ]]
stop_tmux
use_socket "$socket-refusal"  # a server of its own: the first may still be shutting down

start_program F
wait_for "Drive parameter must be A thru E!"
wait_for "If you type 'TPK320 C' then drive C: will be the default."
wait_for_exit
[[ ! -e "$work/data/F" ]]
echo "quit: ok"
