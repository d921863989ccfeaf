#!/usr/bin/env bash
# The shell completion of tpk320, asked as bash asks it (COMP_WORDS and
# COMP_CWORD, then the function that `complete -p tpk320` names), with the
# program under test first on PATH, its data and backups in decoy folders:
# the tools and the formats as --help names them, the drive letters, the
# backups' names, the flags, file names for FILE. And zsh's completion, with
# its builtins stood in for, gives the same words where zsh is at hand.
#   completion_test.sh PROGRAM SOURCE
set -euo pipefail
program=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/data" "$work/state" "$work/files"
ln -s "$program" "$work/bin/tpk320"
export PATH="$work/bin:$PATH" MARQUEON_DATA="$work/data" XDG_STATE_HOME="$work/state"
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

# Two backups on drive A:, one on drive B:, as saves leave them.
backups="$work/state/marqueon/backups"
mkdir -p "$backups/A" "$backups/B"
record=$(printf '%-80s' '1 Alpha' | tr ' ' '-')
for name in A/MOVIES-20261224T080312.123Z.TPK A/MOVIES-20261225T101500.000Z.TPK \
  B/MOVIES-20261201T000000.000Z.TPK; do
  printf ' 1 \r\n%s\r\n' "$record" >"$backups/$name"
done
touch "$work/files/new-tapes.csv" "$work/files/notes.txt"
# Two conflict copies beside drive A:'s collection.
mkdir -p "$work/data/A"
printf ' 50 \r\n' >"$work/data/A/MTOT.MAX"
for name in MOVIES.TPK MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK \
  "MOVIES (conflict on 2027-01-04).TPK"; do
  printf ' 1 \r\n%s\r\n' "$record" >"$work/data/A/$name"
done

# The formats of --export as --help names them: the words of its synopsis.
formats=$(tpk320 --help | sed -n -E 's/^  --export ([a-z|]+) .*/\1/p' | tr '|' ' ')
[[ " $formats " == *" csv "* && " $formats " == *" json "* ]] ||
  fail "--help names no csv and json for --export: [$formats]"
tools=$(tpk320 --help | sed -n -E 's/^  (--[a-z-]+).*/\1/p' | tr '\n' ' ')

# bash_completions LINE: the completions of LINE, the cursor at its end, one
# word a line, sorted.
bash_completions() {
  (cd "$work/files" && bash --norc --noprofile -c '
    source "$1"
    line=$2
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
    function=$(complete -p tpk320 | sed -E "s/.* -F ([^ ]+) .*/\1/")
    "$function" tpk320 "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' - "$source_dir/completion/tpk320.bash" "$1") | sort
}
words() { printf '%s\n' "$@" | { grep -v '^$' || true; } | sort; }

# LINE | the completions expected
cases=(
  "tpk320 --ex|--export"
  "tpk320 --export |$formats"
  "tpk320 --restore |MOVIES-20261224T080312.123Z.TPK MOVIES-20261225T101500.000Z.TPK"
  "tpk320 --restore MOVIES-20261225|MOVIES-20261225T101500.000Z.TPK"
  "tpk320 --restore -- |MOVIES-20261224T080312.123Z.TPK MOVIES-20261225T101500.000Z.TPK"
  "tpk320 --export csv |A B C D E"
  "tpk320 --import csv |new-tapes.csv notes.txt"
  "tpk320 --import csv new|new-tapes.csv"
  "tpk320 --import csv new-tapes.csv --d|--dry-run"
  "tpk320 --find |"
  "tpk320 --no-such-tool |"
  "tpk320 -|--help --version $tools"
)
for entry in "${cases[@]}"; do
  line=${entry%%|*}
  # shellcheck disable=SC2086  # the expected words split on blanks
  expected=$(words ${entry#*|})
  got=$(bash_completions "$line")
  [[ $got == "$expected" ]] || fail "bash completes [$line] to [$(echo $got)], not [$(echo $expected)]"
done
# The program as typed, from the home folder.
got=$(HOME=$work bash_completions "~/bin/tpk320 --ex")
[[ $got == "--export" ]] || fail "bash completes [~/bin/tpk320 --ex] to [$(echo $got)]"
# Every tool of --help, and the drives of the parameter, at the first word.
got=$(bash_completions "tpk320 ")
# shellcheck disable=SC2086
[[ $got == "$(words --help --version $tools A B C D E)" ]] ||
  fail "bash completes [tpk320 ] to [$(echo $got)]"
# The conflict copies for --merge, a name with blanks whole.
got=$(bash_completions "tpk320 --merge MOVIES.s")
[[ $got == "MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK" ]] ||
  fail "bash completes [tpk320 --merge MOVIES.s] to [$(echo $got)]"
got=$(bash_completions "tpk320 --merge ")
[[ $got == *"MOVIES (conflict on 2027-01-04).TPK"* && $got != *MOVIES-2026* ]] ||
  fail "bash completes [tpk320 --merge ] to [$(echo $got)]"
# The backups of the drive given before the name.
got=$(bash_completions "tpk320 --diff B ")
[[ " $tools " != *" --diff "* || $got == *"MOVIES-20261201T000000.000Z.TPK"* ]] ||
  fail "bash completes [tpk320 --diff B ] to [$(echo $got)]"

if command -v zsh >/dev/null; then
  # zsh_completions LINE: the words the zsh completion adds for LINE.
  zsh_completions() {
    (cd "$work/files" && zsh -f -c '
      compadd() {
        while [[ $1 == -[JX] ]]; do shift 2; done
        [[ $1 == -- ]] && shift
        print -rl -- "$@"
      }
      if [[ -n ${DESCRIBED:-} ]]; then
        _describe() { print -rl -- ${(P)4}; }
      else
        _describe() { print -rl -- ${${(P)4}%%:*}; }
      fi
      _call_program() { shift; "$@"; }
      _files() { print -rl -- *; }
      words=(${(z)2}); [[ $2 == *" " ]] && words+=("")
      CURRENT=${#words}
      complete_it() { source $1; }
      complete_it "$1"' - "$source_dir/completion/_tpk320" "$1") | sort
  }
  for entry in "tpk320 --export |$formats" \
    "tpk320 --restore |MOVIES-20261224T080312.123Z.TPK MOVIES-20261225T101500.000Z.TPK" \
    "tpk320 --import csv |new-tapes.csv notes.txt" "tpk320 --export csv |A B C D E"; do
    line=${entry%%|*}
    # shellcheck disable=SC2086
    expected=$(words ${entry#*|})
    got=$(zsh_completions "$line")
    [[ $got == "$expected" ]] || fail "zsh completes [$line] to [$(echo $got)], not [$(echo $expected)]"
  done
  got=$(zsh_completions "tpk320 --merge ")
  [[ $got == *"MOVIES (conflict on 2027-01-04).TPK"*"MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK"* ]] ||
    fail "zsh completes [tpk320 --merge ] to [$(echo $got)]"
  got=$(zsh_completions "tpk320 --ex")
  [[ $got == *--export* ]] || fail "zsh completes [tpk320 --ex] to [$(echo $got)]"
  # Every tool with its description, also where --help begins it on the line
  # after a long synopsis (--export, --history).
  described=$(DESCRIBED=1 zsh_completions "tpk320 " | grep '^--[a-z-]*:' || true)
  [[ $(grep -c . <<<"$described") == $(wc -w <<<"$tools") ]] ||
    fail "zsh describes [$described], not the tools [$tools]"
  ! grep -E '^--[a-z-]+:$' <<<"$described" >/dev/null ||
    fail "zsh shows tools without a description: $(grep -E '^--[a-z-]+:$' <<<"$described" | tr '\n' ' ')"
  grep -q '^--export:every movie on standard output' <<<"$described" ||
    fail "zsh describes --export as [$(grep '^--export' <<<"$described")]"
fi
((failures == 0)) || exit 1
echo "PASS"
