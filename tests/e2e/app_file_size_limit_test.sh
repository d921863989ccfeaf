#!/usr/bin/env bash
# A save under a file size limit (ulimit -f) in tmux: the write that passes
# the limit fails as on a full disk, and row 25 offers the retry or the end
# (error 61), instead of the program being ended by SIGXFSZ in the middle of
# the save; after Q the collection is byte for byte as before.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin app-file-size-limit "$1"
export LC_ALL=C.UTF-8

records=()
for tape in $(seq 30 -1 1); do records+=("--${tape}Title number $tape"); done
catalogue A 50 "${records[@]}"  # 30 records: more than 2 KB
cp "$work/data/A/MOVIES.TPK" "$work/before.tpk"

start_shell
keys "ulimit -f 1" Enter  # 1 KB a file
run_from_shell "under the limit"
keys 3
wait_for "2.  Movie Title"
keys 1
wait_for "Error 61: Disk full" 25
keys q
wait_until "the program did not end" program_gone
terminal_given_back "after Q at the error"
[[ $(cat "$work/exit") == 0 ]] || fail "exit status $(cat "$work/exit")"
cmp -s "$work/before.tpk" "$work/data/A/MOVIES.TPK" || fail "MOVIES.TPK changed"
[[ $(ls "$work/data/A") == "$(printf 'MOVIES.TPK\nMTOT.MAX')" ]] || fail "left beside: $(ls "$work/data/A")"
echo "PASS"
