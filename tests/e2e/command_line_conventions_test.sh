#!/usr/bin/env bash
# The command-line habits a shell user relies on, run on the real binary: "--"
# ends the options (POSIX), --find exits 1 when nothing matches (as grep), a
# file that cannot be read is named with the system's reason, and the
# screens end with exit code 1 on a damaged file they refuse while the refused
# drive letter keeps its 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin command-line-conventions "$1"

export MARQUEON_DATA="$work/data" MARQUEON_SOUND=silent
catalogue A 60 "007Jaws" "042Sci-Fi Night" "043Rock -- Roll"
catalogue B 60 "001One"
catalogue C 60
printf ' 1 \r\n%s\r\n' "$(printf '%95s' '' | tr ' ' 'b')" >"$work/data/B/MOVIES.TPK"
printf 'not a folder' >"$work/plain"
jaws="007  Jaws"
scifi="042  Sci-Fi Night"

# CODE|STDOUT|STDERR|WORD...: the exit code; the one line of standard output
# (empty: none), its blanks at the end aside; the one line of standard error
# holds the text (empty: none). The words are split at "|", so that a word
# may hold blanks.
cases=(
  "0|$scifi||--find|--|-Fi"
  "0|$scifi||--find|-Fi"
  "0|043  Rock -- Roll||--find|--|--"
  "0|$jaws||--find|--|jaws|A"
  "1|||--find|no such movie"
  "1|||--find|--|-Fi|C:"
  "2||\"--\" is no drive|--find|jaws|--|--"
  "2||unknown option \"--dry-run\" after --export|--export|csv|--dry-run"
  "1||standard input and standard output are not terminals|--"
  "1||$work/missing.csv: cannot be read: No such file or directory|--import|csv|$work/missing.csv"
  "1||$work/plain/x.csv: cannot be read: Not a directory|--import|csv|--|$work/plain/x.csv"
  "1||MOVIES.TPK line 2: the movie record is 95 characters long|--export|csv|B"
)
if [[ $(id -u) != 0 ]]; then
  printf 'tape,title\n' >"$work/secret.csv"
  chmod 000 "$work/secret.csv"
  cases+=("1||$work/secret.csv: cannot be read: Permission denied|--import|csv|$work/secret.csv")
fi
for entry in "${cases[@]}"; do
  IFS='|' read -r -a fields <<<"$entry"
  code=${fields[0]} stdout=${fields[1]} stderr=${fields[2]}
  words=("${fields[@]:3}")
  set +e
  "$program" "${words[@]}" </dev/null >"$work/out" 2>"$work/err"
  got=$?
  set -e
  what="tpk320 ${words[*]}"
  [[ $got == "$code" ]] || fail "$what exited $got, not $code: $(cat "$work/err")"
  [[ $(sed 's/ *$//' "$work/out") == "$stdout" ]] || fail "$what printed: $(cat "$work/out")"
  if [[ -z $stderr ]]; then
    [[ ! -s $work/err ]] || fail "$what wrote to stderr: $(cat "$work/err")"
  else
    [[ $(wc -l <"$work/err") == 1 ]] && grep -qF -- "$stderr" "$work/err" ||
      fail "$what said: $(cat "$work/err")"
  fi
done

# The screens: the damaged file ends the run with 1; the drive letter the
# program refuses keeps 0, also after "--".
for run in "1|B" "0|F" "0|--|F"; do
  IFS='|' read -r -a fields <<<"$run"
  start_program "${fields[@]:1}"
  wait_until "tpk320 ${fields[*]:1} did not end" test -s "$work/exit"
  [[ $(cat "$work/exit") == "${fields[0]}" ]] ||
    fail "tpk320 ${fields[*]:1} exited $(cat "$work/exit"), not ${fields[0]}"
  stop_tmux
done
echo "PASS"
