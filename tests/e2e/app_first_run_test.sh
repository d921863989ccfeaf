#!/usr/bin/env bash
# The first run of the real program on an empty data folder: the capacity
# question, a refused answer, an accepted one, both files, the main menu, and
# the closing screen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin app-first-run "$1"

tmux_conf_256color
start_program

wait_for "How many Movie Titles do you expect to enter (50 - 999 Max.):?"
keys "abc" Enter
wait_for "Redo from start"
keys "499.5" Enter
wait_for "Select One:"
wait_for "<S>ound is On                   Data Drive is A:"

cmp <(printf ' 500 \r\n') "$work/data/A/MTOT.MAX"
cmp <(printf ' 0 \r\n') "$work/data/A/MOVIES.TPK"

keys "5"
wait_for "Thank you for using the Marqueon V3.20"
wait_for_exit
echo "first run: ok"
