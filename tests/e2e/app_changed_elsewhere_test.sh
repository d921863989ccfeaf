#!/usr/bin/env bash
# One collection on two machines: a MOVIES.TPK replaced by a plain copy while
# the program runs (a sync daemon takes no lock) is merged by the next save
# and kept in the backups, and one line on standard error names it and the
# --diff that shows it, at the normal end and when a signal ends the run. A
# history that cannot be written is told in one line and stops no save.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin app-changed-elsewhere "$1"

catalogue A 60 "011Alien" "012Heat"
catalogue Z 60 "011Alien" "012Heat" "020Ran"  # the other machine's version
kept_folder="$work/state/marqueon/backups/A"
program_env=(XDG_STATE_HOME="$work/state")
told() {
  screen -J | grep -c "was changed elsewhere after this run read it" || true
}

# save_after_a_copy CASE KEPT: the copy arrives while the sort command runs,
# then the sort saves, which makes the KEPT-th changed-elsewhere backup.
save_after_a_copy() {
  start_program
  wait_for "Select One:"
  keys 3
  wait_for "Sort"
  # After the command started, which read the file again had it changed.
  cp "$work/data/Z/MOVIES.TPK" "$work/data/A/MOVIES.TPK"
  keys 1
  wait_until "the sort did not save ($1)" bash -c "[[ \$(ls '$kept_folder' 2>/dev/null | grep -c -e '-changed-elsewhere\.TPK\$') == $2 ]]"
  wait_for "Select One:"
}

save_after_a_copy "normal end" 1
keys 5
wait_for_exit
kept=$(ls "$kept_folder" | grep -e '-changed-elsewhere\.TPK$') || fail "nothing kept: $(ls "$kept_folder")"
[[ $(wc -l <<<"$kept") == 1 ]] || fail "kept: $kept"
cmp -s "$kept_folder/$kept" "$work/data/Z/MOVIES.TPK" || fail "the kept file is not the copy"
grep -q "Ran" "$work/data/A/MOVIES.TPK" || fail "the save did not merge the other machine's addition"
screen -J | grep -qF "tpk320: MOVIES.TPK on drive A: was changed elsewhere after this run read it; that version is kept as $kept_folder/$kept (see what differs: tpk320 --diff $kept A)" ||
  fail "no message naming $kept"
[[ $(told) == 1 ]] || fail "told $(told) times"
diff=$(MARQUEON_DATA="$work/data" XDG_STATE_HOME="$work/state" "$program" --diff "$kept")
[[ -z $diff ]] || fail "--diff: $diff"
history=$(MARQUEON_DATA="$work/data" XDG_STATE_HOME="$work/state" "$program" --history)
grep -qF "changed elsewhere  the file found is kept as $kept" <<<"$history" || fail "--history: $history"
stop_tmux
use_socket "$socket-signal"

catalogue Z 60 "011Alien" "012Heat" "020Ran" "021Kes"  # the other machine again
save_after_a_copy "SIGTERM" 2
signal_program TERM "a save that found the file changed elsewhere"
wait_until "no exit status after SIGTERM" test -s "$work/exit"
[[ $(told) == 1 ]] || fail "told $(told) times at SIGTERM"
[[ $(ls "$kept_folder" | grep -c -e '-changed-elsewhere\.TPK$') == 2 ]] || fail "kept: $(ls "$kept_folder")"
stop_tmux

# A history that cannot be written (its folder is a file) never stops a save
# and is told in one line; the backups are kept as before.
rm -rf "$work/state/marqueon/history"
printf 'not a folder' >"$work/state/marqueon/history"
before=$(ls "$kept_folder" | wc -l)
printf 'tape,title\n030,Ikiru\n' | MARQUEON_DATA="$work/data" XDG_STATE_HOME="$work/state" \
  "$program" --import csv - A >"$work/out" 2>"$work/err" || fail "import: $(cat "$work/err")"
grep -q "Ikiru" "$work/data/A/MOVIES.TPK" || fail "the import was not saved"
[[ $(cat "$work/err") == "tpk320: no history of MOVIES.TPK kept: $work/state/marqueon/history: not a folder" ]] ||
  fail "stderr: $(cat "$work/err")"
[[ $(ls "$kept_folder" | wc -l) == $((before + 1)) ]] || fail "no backup kept beside the failed history"
echo "changed elsewhere: ok"
