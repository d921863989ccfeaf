# shellcheck shell=bash
# Shared machinery of the end-to-end scripts, sourced by each of them:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   e2e_begin NAME "$1"
# It gives a temporary work folder ($work) removed on every exit, a tmux
# server of the script's own ($socket) whose socket lives in that folder, a
# pane in it (the session "e2e", 80x25 unless a script asks for another size),
# ways to read the pane, to wait for a text with a deadline, and to send keys.
# Every server gets a socket of its own, and a step that fails names itself
# (its command, its line and the lines that called it). Not a test itself:
# ctest runs only the files ending in _test.sh.
set -eEuo pipefail

# How long any wait polls before it gives up, in seconds.
e2e_limit=20
# The tmux.conf a new server reads: none unless a script asks for one.
tmux_conf=/dev/null
# The size of the panes start_pane makes: columns and lines.
pane_columns=80
pane_lines=25
# NAME=VALUE pairs start_program adds to the program's environment.
program_env=()
e2e_sockets=()
# The sockets on which a server was started: none is used for a second one.
e2e_started=()

# e2e_begin NAME PROGRAM: sets $program to the program's full path, makes the
# work folder and a socket named after NAME and this shell's process id, and
# arranges the cleanup.
e2e_begin() {
  program=$(realpath "$2")
  work=$(mktemp -d)
  export TMUX_TMPDIR="$work"  # the server's socket goes with the rest
  export XDG_STATE_HOME="$work/state"  # and the backups of every save
  unset TMUX                  # a tmux around the run is not ours to use
  trap e2e_cleanup EXIT
  trap 'e2e_step_failed $?' ERR
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  use_socket "marqueon-$1-$$"
}

# use_socket NAME: the tmux server the helpers talk to from now on; every one
# used is stopped at the end.
use_socket() {
  socket=$1
  e2e_sockets+=("$1")
}

e2e_cleanup() {
  local s
  for s in "${e2e_sockets[@]}"; do
    tmux -L "$s" kill-server 2>/dev/null || true
  done
  rm -rf "$work"
}

# e2e_step_failed STATUS: the ERR trap. A command that fails outside a test
# (under set -e) ends the script with its own name, where it stood and what
# called it, instead of only what the command itself printed, if anything.
e2e_step_failed() {
  local status=$1 step=$BASH_COMMAND where="" i
  # A command substitution runs without set -e, and its commands fail freely.
  [[ $- == *e* ]] || return 0
  trap - ERR
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
    where+="${where:+, called from }$(basename "${BASH_SOURCE[i]}"):${BASH_LINENO[i - 1]}"
    [[ ${FUNCNAME[i]} == main ]] || where+=" (${FUNCNAME[i]})"
  done
  fail "step failed with status $status at $where: $step"
}

# tmux_conf_256color: new servers read a tmux.conf that turns the status line
# off and names tmux-256color as the terminal.
tmux_conf_256color() {
  printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"
  tmux_conf="$work/tmux.conf"
}

tmuxc() { tmux -L "$socket" "$@"; }

# stop_tmux: ends the server of $socket, if it runs, and waits until its
# process has gone. kill-server returns before that, and a client that came
# to the socket meanwhile would meet a server on its way out.
stop_tmux() {
  local pid
  pid=$(tmuxc display -p '#{pid}' 2>/dev/null) || pid=""
  tmuxc kill-server 2>/dev/null || true
  [[ -n $pid ]] || return 0
  wait_until "the tmux server of socket $socket (process $pid) did not end" \
    eval "! kill -0 $pid 2>/dev/null"
}

# start_pane COMMAND: a new detached session "e2e" of pane_columns by
# pane_lines running the shell command, on a server of its own: when $socket
# already had a server, the new one gets a socket named after it.
start_pane() {
  if [[ " ${e2e_started[*]} " == *" $socket "* ]]; then
    use_socket "$socket-${#e2e_started[@]}"
  fi
  e2e_started+=("$socket")
  tmuxc -f "$tmux_conf" new-session -d -x "$pane_columns" -y "$pane_lines" -s e2e "$1" ||
    fail "no tmux server started on socket $socket"
}

# start_program [ARG...]: the program with the arguments in a new pane, on the
# data folder $work/data with the sound silent and the pairs of program_env
# added to its environment. Its exit status goes to $work/exit, and the pane
# stays open after it so that its last screen can still be read.
start_program() {
  rm -f "$work/exit"
  {
    printf 'export MARQUEON_DATA=%q MARQUEON_SOUND=silent' "$work/data"
    ((${#program_env[@]} == 0)) || printf ' %q' "${program_env[@]}"
    printf '\n%q' "$program"
    (($# == 0)) || printf ' %q' "$@"
    printf '\necho $? >%q\nexec sleep 600\n' "$work/exit"
  } >"$work/run.sh"
  start_pane "bash '$work/run.sh'"
}

# catalogue DRIVE CAPACITY [RECORD...]: the data files of a catalogue on the
# drive with room for CAPACITY, holding the records in order (none: no titles
# yet), each filled out with "-" to its 80 characters.
catalogue() {
  local folder="$work/data/$1" capacity=$2 fill record
  shift 2
  fill=$(printf '%80s' '' | tr ' ' '-')
  mkdir -p "$folder"
  printf ' %d \r\n' "$capacity" >"$folder/MTOT.MAX"
  {
    printf ' %d \r\n' $#
    for record in "$@"; do printf '%s\r\n' "$record${fill:${#record}}"; done
  } >"$folder/MOVIES.TPK"
}

# start_shell: a pane running a plain bash, where the program is started from
# the command line as a user starts it (run_from_shell).
start_shell() { start_pane "env PS1='$ ' bash --norc --noprofile"; }

# run_from_shell CASE: at the shell of start_shell, saves the terminal's
# settings in $work/before and runs the program with AC on the data folder;
# waits for its main menu.
run_from_shell() {
  rm -f "$work/before" "$work/after" "$work/exit"
  keys "clear; stty -g >'$work/before'; MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent '$program' AC" Enter
  wait_until "the main menu did not appear ($1)" on_screen "Select One:"
}

# program_pid: the process id of the program that the pane's shell runs, or
# nothing once it has ended. The pane's first process leads its session; the
# program may be its child or, under a default shell that does not exec the
# pane's command (dash), its grandchild.
program_pid() { pgrep -s "$(pane_info '#{pane_pid}')" -x tpk320 || true; }
program_gone() { [[ -z $(program_pid) ]]; }

# signal_program SIGNAL CASE: sends the signal to the program that the pane's
# shell runs and waits for it to end.
signal_program() {
  local pid
  pid=$(program_pid)
  [[ -n $pid ]] || fail "no program to signal ($2)"
  kill "-$1" "$pid"
  wait_until "the program did not end on SIG$1 ($2)" program_gone
}

# terminal_given_back CASE: once the program of run_from_shell has ended, its
# exit status goes to $work/exit, and the shell has its terminal settings as
# before the program, the cursor showing and the alternate screen off.
terminal_given_back() {
  # A separate command line: the shell drops the rest of a line whose program
  # a SIGINT ended.
  keys "echo \$? >'$work/exit'; stty -g >'$work/after'" Enter
  wait_until "the shell did not come back ($1)" test -s "$work/after"
  cmp -s "$work/before" "$work/after" ||
    fail "terminal settings changed ($1): $(cat "$work/before") / $(cat "$work/after")"
  [[ $(pane_info '#{cursor_flag}') == 1 ]] || fail "the cursor is hidden ($1)"
  [[ $(pane_info '#{alternate_on}') == 0 ]] || fail "the alternate screen stayed on ($1)"
}

# screen [OPTION...]: the pane's text, one line a row (-e: with its colours).
# shellcheck disable=SC2120  # the options are optional
screen() { tmuxc capture-pane -p -t e2e "$@"; }
# row N: the pane's row N, counted from 1.
row() { screen | sed -n "${1}p"; }
on_screen() { screen | grep -qF -- "$1"; }
on_row() { row "$2" | grep -qF -- "$1"; }
# pane_info FORMAT: a tmux format of the pane, e.g. '#{cursor_flag}'.
pane_info() { tmuxc display -p -t e2e "$1"; }
# cursor: the pane's cursor as "SHOWN X Y" (1 or 0, then its column and row
# from 0). The text and the cursor may reach tmux in separate writes, so a
# check of the cursor after a change goes through wait_until.
cursor() { pane_info '#{cursor_flag} #{cursor_x} #{cursor_y}'; }
# cursor_at X Y: the cursor shows at the pane's column X and row Y, from 0.
cursor_at() { [[ $(cursor) == "1 $1 $2" ]]; }
cursor_hidden() { [[ $(pane_info '#{cursor_flag}') == 0 ]]; }

# fail MESSAGE: ends the script with the message and, while there is one, the
# pane's screen.
fail() {
  echo "FAIL: $1" >&2
  if tmuxc has-session -t e2e 2>/dev/null; then screen >&2; fi
  exit 1
}

# wait_until DESCRIPTION COMMAND...: polls the command until it succeeds; fails
# with the description when it has not within the limit.
wait_until() {
  local what=$1 deadline=$((SECONDS + e2e_limit))
  shift
  while ((SECONDS < deadline)); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}

# wait_for TEXT [ROW]: waits for the text anywhere in the pane, or on the row.
wait_for() {
  if [[ -n ${2:-} ]]; then
    wait_until "'$1' did not appear on row $2" on_row "$1" "$2"
  else
    wait_until "'$1' did not appear" on_screen "$1"
  fi
}

# wait_for_exit [DESCRIPTION]: waits for the program started by start_program
# to end, failing with the description if it does not, and checks that its
# exit status is 0.
wait_for_exit() {
  wait_until "${1:-the program did not end}" test -s "$work/exit"
  local code
  code=$(cat "$work/exit")
  [[ $code == 0 ]] || fail "exit code $code"
}

# keys KEY...: tmux key names or strings, as send-keys takes them.
keys() { tmuxc send-keys -t e2e "$@"; }
# text TEXT: the text typed literally, with no key names.
text() { tmuxc send-keys -t e2e -l -- "$1"; }
