#!/usr/bin/env bash
# Two copies of the real program on one drive: the second names the drive and
# the process of the first, touches nothing and ends with exit code 1; a copy
# on another drive runs beside them; once the first has ended, the drive is
# free again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin app-drive-lock "$1"

catalogue A 60 "--7Jaws"
catalogue B 60 "--8Alien"
mkdir -p "$work/before"
cp -p "$work/data/A/MTOT.MAX" "$work/data/A/MOVIES.TPK" "$work/before/"
first_socket=$socket

start_program
wait_for "Select One:"
first=$(program_pid)
[[ -n $first ]] || fail "no first copy"

use_socket "$socket-second"
start_program A
wait_for "Drive A: is in use by process $first, another copy of the program."
wait_for "Nothing was touched. The program ends."
wait_until "the second copy did not end" test -s "$work/exit"
[[ $(cat "$work/exit") == 1 ]] || fail "exit code $(cat "$work/exit") for the second copy"
cmp "$work/before/MTOT.MAX" "$work/data/A/MTOT.MAX"
cmp "$work/before/MOVIES.TPK" "$work/data/A/MOVIES.TPK"
[[ "$(ls -A "$work/data/A")" == "$(printf 'MOVIES.TPK\nMTOT.MAX')" ]]
stop_tmux

use_socket "$socket-other"
start_program B
wait_for "Select One:"
keys "5"
wait_for "Thank you for using the Marqueon V3.20"
wait_for_exit "the copy on drive B: did not end"
stop_tmux

socket=$first_socket
keys "5"
wait_for "Thank you for using the Marqueon V3.20"
wait_until "the first copy did not end" program_gone

use_socket "$socket-again"
start_program A
wait_for "Select One:"
keys "5"
wait_for_exit "the copy started after the first did not end"
echo "drive lock: ok"
