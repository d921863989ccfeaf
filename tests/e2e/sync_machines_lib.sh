# shellcheck shell=bash
# Two machines on one host for the runs under a real sync tool, sourced after
# lib.sh by the scripts of the sync tools: each machine has its own home, state
# folder and data folder ($work/a, $work/b), drive A: in it kept in sync by the
# tool. Helpers run the tools and the screens as each machine, and check the
# collections at the end. Not a test itself.

machine_data() { printf '%s' "$work/$1/data"; }
machine_drive() { printf '%s' "$work/$1/data/A"; }

# on MACHINE COMMAND...: the command with the machine's environment.
on() {
  local machine=$1
  shift
  HOME="$work/$machine/home" MARQUEON_DATA="$(machine_data "$machine")" \
    XDG_STATE_HOME="$work/$machine/state" MARQUEON_SOUND=silent "$@"
}

# tool MACHINE ARG...: tpk320 with the arguments as the machine; standard
# output to $work/out, standard error to $work/err (appended to $work/told).
tool() {
  local machine=$1 status=0
  shift
  on "$machine" "$program" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  cat "$work/err" >>"$work/told"
  return "$status"
}

# add MACHINE TAPE TITLE: the import of one movie, as the machine.
add() {
  printf 'tape,title\n%s,%s\n' "$2" "$3" |
    on "$1" "$program" --import csv - >"$work/out" 2>"$work/err" ||
    fail "$1: --import of $2 $3: $(cat "$work/err")"
  cat "$work/err" >>"$work/told"
}

# update MACHINE CSV: --import --update of the rows (a header first).
update() {
  printf '%b' "$2" | on "$1" "$program" --import csv --update - >"$work/out" 2>"$work/err" ||
    fail "$1: --import --update: $(cat "$work/err")"
  cat "$work/err" >>"$work/told"
}

# open_screens MACHINE: the screens in tmux as the machine, at the main menu.
open_screens() {
  program_env=(HOME="$work/$1/home" MARQUEON_DATA="$(machine_data "$1")"
    XDG_STATE_HOME="$work/$1/state")
  start_program
  wait_for "Select One:"
}

# add_in_screens TAPE TITLE: the add command of the open screens stores one
# movie, and the empty tape number saves.
add_in_screens() {
  local blank_tape="║      ...      ║" blank_title="║  ........................................ ║"
  keys 1
  wait_for "$blank_tape" 3
  text "$1"
  keys Enter
  wait_for "$blank_title" 8
  text "$2"
  keys Enter Enter Enter Enter Enter
  wait_for "Are the Above Entries Correct? (*y/n)"
  keys y
  wait_for "$blank_tape" 3
  keys Enter
  wait_for "Select One:"
}

# close_screens MACHINE: 5 ends the run; what it told goes to $work/told.
close_screens() {
  keys 5
  wait_for_exit
  screen -J | grep -F "tpk320: " >>"$work/told" || true
  stop_tmux
}

# add_on_screens MACHINE TAPE TITLE: the screens opened, one movie added, closed.
add_on_screens() {
  open_screens "$1"
  add_in_screens "$2" "$3"
  close_screens "$1"
}

# conflict_copies MACHINE: the names of the conflict copies in its drive.
conflict_copies() {
  ls -A "$(machine_drive "$1")" | grep -v -x -e MOVIES.TPK -e MTOT.MAX -e '\..*' || true
}

# titles MACHINE: the titles of its collection, one a line, sorted.
titles() {
  tool "$1" --export csv || fail "$1: --export: $(cat "$work/err")"
  tail -n +2 "$work/out" | cut -d, -f2 | tr -d '\r' | sort
}

# collection_holds MACHINE EXPECTED: the titles are exactly the expected ones
# (one a line, sorted).
collection_holds() {
  local got
  got=$(titles "$1")
  [[ $got == "$2" ]] || fail "$1 holds:
$got
not:
$2
(told: $(cat "$work/told"))"
}

# edit_both ROUND: the edits of one round on both machines while they are
# apart, the titles they leave added to `expected`: each adds a movie (now
# and then through the screens); in round 4 a lends one of its movies, in
# round 7 b removes a movie that a added, in round 10 b edits one of a's.
edit_both() {
  local round=$1 tape
  tape=$(printf '%02d' "$round")
  if ((round == 3 || round == 9)); then
    add_on_screens a "1$tape" "A-round-$round"
  else
    add a "1$tape" "A-round-$round"
  fi
  if ((round == 6)); then
    add_on_screens b "2$tape" "B-round-$round"
  else
    add b "2$tape" "B-round-$round"
  fi
  expected+=("A-round-$round" "B-round-$round")
  case $round in
    4) update a 'tape,title,on_loan_to\n101,A-round-1,Kim\n' ;;  # a loan on a
    7)  # b removes a movie that a added
      tool b --export csv || fail "export: $(cat "$work/err")"
      grep -v ',A-round-2,' "$work/out" >"$work/kept.csv"
      tool b --import csv --replace "$work/kept.csv" || fail "--replace: $(cat "$work/err")"
      expected=("${expected[@]/A-round-2/}")
      ;;
    10) update b 'tape,title,rating\n103,A-round-3,PG\n' ;;  # b edits a's movie
  esac
}

# both_machines_hold_every_change TOOL: the end of a run under the sync tool:
# both machines hold exactly the titles in `expected` and no conflict copy,
# a's loan and b's edit of round 4 and 10, a clean --check, a loan dated today
# and not overdue, and at least 13 merges told.
both_machines_hold_every_change() {
  local m merged want
  want=$(printf '%s\n' "${expected[@]}" | grep -v '^$' | sort)
  for m in a b; do
    collection_holds $m "$want"
    [[ -z $(conflict_copies $m) ]] || fail "$m keeps conflict copies: $(conflict_copies $m)"
    tool $m --export csv
    grep -q '^101,A-round-1,,,,Kim' "$work/out" || fail "$m lost a's loan: $(cat "$work/out")"
    grep -q '^103,A-round-3,PG,' "$work/out" || fail "$m lost b's edit: $(cat "$work/out")"
    tool $m --check || fail "$m: --check: $(cat "$work/out")"
    tool $m --loans --days 30 || fail "$m: the loan made today is overdue: $(cat "$work/out")"
    tool $m --loans
    grep -q "Kim.*since $(date -u +%Y-%m-%d)" "$work/out" ||
      fail "$m does not date the loan from today: $(cat "$work/out")"
  done
  merged=$(grep -c '^tpk320: merged ' "$work/told" || true)
  ((merged >= 13)) || fail "only $merged merges told: $(cat "$work/told")"
  echo "$1: ok ($merged merges)"
}
