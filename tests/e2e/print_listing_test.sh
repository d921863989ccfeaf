#!/usr/bin/env bash
# The real program prints its master list: option 4, the printer, a key at the
# set-up prompt. First to a file named by MARQUEON_LPT1, which gets the listing
# appended to what it held, byte for byte; then to a print command, which gets
# it on its input while what the command itself writes never reaches the
# screen. Both times the main menu comes back.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin print-listing "$1"

# TEXT padded with "-" to WIDTH characters, as the program stores a field.
field() {
  local fill
  fill=$(printf '%*s' "$2" '' | tr ' ' '-')
  printf '%s' "$1${fill:${#1}}"
}
# One stored record: tape, title, rating, run time, category, on loan to.
record() {
  printf '%s%s%s%s%s-%s--' "$(field "$1" 3)" "$(field "$2" 40)" "$(field "$3" 4)" \
    "$(field "$4" 4)" "$(field "$5" 12)" "$(field "$6" 14)"
}
# A printed line: pairs of column and text, blanks before each text.
placed() {
  local line=""
  while (($# > 0)); do
    line=$(printf '%-*s' $(($1 - 1)) "$line")$2
    shift 2
  done
  printf '%s' "$line"
}
printed() {
  local r=$1
  placed 3 "${r:0:3}" 9 "${r:3:40}" 52 "${r:43:4}" 60 "${r:47:4}" 68 "${r:51:12}"
}

records=(
  "$(record 007 'Jaws' 'PG' '124' 'Horror' 'Sam')"
  "$(record 042 'The Long Goodbye' 'R' '112' 'Mystery' '')"
  "$(record 123 'Casablanca' '' '102' 'Drama' '')"
)
catalogue A 50 "${records[@]}"
printf 'earlier job\r\n' >"$work/listing.prn"

dashes=$(printf '%*s' 79 '' | tr ' ' '-')
listing() {
  printf '\r\n\r\n\r\n'
  printf '%s\r\n' "$(placed 2 'Tape #' 23 'Movie Title' 51 'Rating' 60 'RunTm' 69 'Catagory')"
  printf '%s\r\n' "$dashes"
  for r in "${records[@]}"; do printf '%s\r\n' "$(printed "$r")"; done
  printf '%s\r\n' "$dashes"
  printf '%s\r\n' "$(placed 60 'Total Movies = ') 3 "
}
{
  printf 'earlier job\r\n'
  listing
} >"$work/expected-file.prn"
listing >"$work/expected-command.prn"

tmux_conf_256color

# Runs the program with MARQUEON_LPT1 set to $1, prints, and quits.
print_with() {
  stop_tmux
  program_env=("MARQUEON_LPT1=$1")
  start_program
  wait_for "<S>ound is On"
  keys "4"
  wait_for "2.  Print Master List on PRINTER"
  keys "2"
  wait_for "<Q>uit to Menu..."
  keys "x"
  wait_for "Select One:"
  wait_for "<S>ound is On"
  if on_screen "Total Movies"; then fail "the printer's output reached the screen"; fi
  keys "5"
  wait_for "Thank you for using the Marqueon V3.20"
  wait_for_exit
}

print_with "$work/listing.prn"
cmp "$work/expected-file.prn" "$work/listing.prn"

print_with "|tee '$work/from-command.prn'"
cmp "$work/expected-command.prn" "$work/from-command.prn"

echo "print listing: ok"
