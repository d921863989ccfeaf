#!/usr/bin/env bash
# A drive that never comes back, in tmux: MARQUEON_DRIVE_A names a folder that
# is missing (a lost stick). The disk message asks again after every key, and
# Ctrl+C there ends the program as in a line input: "*Break*" after the
# message, exit code 0, nothing written anywhere.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin app-disk-wait "$1"
export LC_ALL=C.UTF-8

program_env=("MARQUEON_DRIVE_A=$work/stick")
start_program
wait_for "Please insert disk or close drive door!  Then press a key...." 25
# A key tries the drive again, which is still missing: the message comes back.
# Had the key ended the program, no "*Break*" would follow below.
keys x C-c
wait_for_exit "Ctrl+C did not end the program at the disk message"
wait_for "Then press a key....*Break*"
[[ ! -e $work/stick && ! -e $work/data ]] || fail "something was written"
echo "PASS"
