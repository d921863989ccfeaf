#!/usr/bin/env bash
# The terminal given back in tmux when the program is ended by SIGTERM,
# SIGINT or SIGHUP: the shell's terminal settings as before, the cursor
# visible, and the program's last screen still readable.
set -euo pipefail

binary=$(realpath "$1")
socket="marqueon-terminal-restore-$$"
work=$(mktemp -d)
tmuxc() { tmux -L "$socket" "$@"; }
cleanup() {
  tmuxc kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8

mkdir -p "$work/data/A"
printf ' 50 \r\n' >"$work/data/A/MTOT.MAX"
printf ' 0 \r\n' >"$work/data/A/MOVIES.TPK"

screen() { tmuxc capture-pane -p -t e2e; }
fail() {
  echo "FAIL: $1"
  screen
  exit 1
}
wait_until() {  # wait_until DESCRIPTION COMMAND...: polls for up to 20 s
  local what=$1 deadline=$((SECONDS + 20))
  shift
  while ((SECONDS < deadline)); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}
on_screen() { screen | grep -qF -- "$1"; }
program_pid() { pgrep -P "$(tmuxc display -p -t e2e '#{pane_pid}')" -x tpk320 || true; }
program_gone() { [[ -z $(program_pid) ]]; }

tmuxc -f /dev/null new-session -d -x 80 -y 25 -s e2e "env PS1='$ ' bash --norc --noprofile"

for signal in TERM INT HUP; do
  rm -f "$work/before" "$work/after" "$work/exit"
  tmuxc send-keys -t e2e "clear; stty -g >'$work/before'; MARQUEON_DATA='$work/data' MARQUEON_SOUND=silent '$binary' AC" Enter
  wait_until "the main menu did not appear ($signal)" on_screen "Select One:"
  [[ $(tmuxc display -p -t e2e '#{cursor_flag}') == 0 ]] || fail "the cursor shows at the menu"
  pid=$(program_pid)
  [[ -n $pid ]] || fail "no program to signal"
  kill "-$signal" "$pid"
  wait_until "the program did not end on SIG$signal" program_gone
  # A separate command line: the shell drops the rest of a line whose program
  # a SIGINT ended.
  tmuxc send-keys -t e2e "echo \$? >'$work/exit'; stty -g >'$work/after'" Enter
  wait_until "the shell did not come back after SIG$signal" test -s "$work/after"
  cmp -s "$work/before" "$work/after" ||
    fail "terminal settings changed by SIG$signal: $(cat "$work/before") / $(cat "$work/after")"
  [[ $(tmuxc display -p -t e2e '#{cursor_flag}') == 1 ]] || fail "the cursor stayed hidden after SIG$signal"
  [[ $(tmuxc display -p -t e2e '#{alternate_on}') == 0 ]] || fail "the alternate screen stayed on"
  on_screen "╔[Main Menu]" || fail "the last screen was not left after SIG$signal"
  code=$(cat "$work/exit")
  case $signal in
    TERM) [[ $code == 143 ]] ;;
    INT) [[ $code == 130 ]] ;;
    HUP) [[ $code == 129 ]] ;;
  esac || fail "exit status $code after SIG$signal"
done
echo "PASS"
