#!/usr/bin/env bash
# One collection on two machines under a real Unison: drive A: of two machines
# (two local roots) synced by `unison -batch -copyonconflict -prefer newer`,
# which keeps the losing side of a conflict as "MOVIES (conflict_on_DATE).TPK"
# (and "#N" forms). Thirteen times in a row both machines change the
# collection between two syncs, with the tools and with the screens in tmux;
# every save merges the conflict copies it finds; then the screens stay open
# on one machine while the other's movie arrives. At the end every movie
# added, changed or removed on either machine is so in the collection on
# both, no conflict copy is left, and a loan made on one machine is not
# overdue on the other.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sync_machines_lib.sh"
e2e_begin sync-unison "$1"
export LC_ALL=C.UTF-8
command -v unison >/dev/null || fail "unison is not installed (scripts/install-deps.sh --tests)"

for m in a b; do mkdir -p "$work/$m/home" "$(machine_drive $m)"; done
printf ' 60 \r\n' >"$(machine_drive a)/MTOT.MAX"

# sync CASE: one run of Unison over the two drives, then one more, so that a
# conflict copy made by the first reaches the other machine. Unison compares
# the files' contents: two saves within a second may leave one size and time.
sync() {
  local run
  for run in 1 2; do
    HOME="$work/unison-home" UNISON="$work/unison" timeout 60 unison \
      "$(machine_drive a)" "$(machine_drive b)" -batch -copyonconflict -prefer newer -fastcheck false \
      -times -confirmbigdel=false -ui text >"$work/unison.log" 2>&1 ||
      fail "unison ($1, run $run): $(tail -5 "$work/unison.log")"
  done
  diff -r "$(machine_drive a)" "$(machine_drive b)" >/dev/null ||
    fail "the drives differ after the sync ($1): $(ls "$(machine_drive a)") | $(ls "$(machine_drive b)")"
}

: >"$work/told"
add a 100 "Both-start"
sync "the start"

expected=("Both-start")
for round in $(seq 1 13); do
  edit_both "$round"
  # The machine that saved first, by a second at least as Unison's "newer"
  # sees it: b in the odd rounds, a in the even ones.
  older=$( ((round % 2)) && echo b || echo a)
  touch -d "@$(($(date +%s) - 5))" "$(machine_drive $older)/MOVIES.TPK"
  sync "round $round"
  [[ -n $(conflict_copies a) ]] || fail "round $round made no conflict copy: $(ls "$(machine_drive a)")"
done

add a 301 "A-last"
sync "a's last save"
add b 302 "B-last"
sync "b's last save"
expected+=("A-last" "B-last")

# The screens open on a while b's movie arrives: a's next command and save
# work on the collection with it.
open_screens a
add b 303 "B-while-A-open"
sync "b's save while a's screens are open"
add_in_screens 304 "A-open"
# A conflict copy that comes while the screens are open is merged when the
# next command after a save starts, and the screens work on the merged list.
collection="$(machine_drive a)/MOVIES.TPK"
copy="$(machine_drive a)/MOVIES (conflict on 2027-01-04).TPK"
record=$(printf '%-80s' "305Copy-while-open" | tr ' ' '-')
{
  printf ' %d \r\n' $(($(head -1 "$collection" | tr -dc 0-9) + 1))
  tail -n +2 "$collection"
  printf '%s\r\n' "$record"
} >"$copy"
add_in_screens 306 "A-after-copy"
[[ ! -e $copy ]] || fail "the copy is still in the drive folder with the screens open"
grep -q "Copy-while-open" "$collection" || fail "the screens' save lost the copy's movie"
grep -q "A-after-copy" "$collection" || fail "the screens did not save"
close_screens a
sync "a's save in the open screens"
expected+=("B-while-A-open" "A-open" "Copy-while-open" "A-after-copy")
both_machines_hold_every_change unison
