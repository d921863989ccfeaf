# bash completion for tpk320.
#
# The tools, their formats and flags are read from the program's own
# `tpk320 --help` (a tool line there is two blanks, the tool and its synopsis,
# then two or more blanks and its description), so a new tool or format needs
# no change here. DRIVE completes to the letters A to E, FILE to file names,
# and NAME (--restore, --diff) to the backups that `tpk320 --backups DRIVE`
# lists (the first word of each line); the NAME of --merge to the conflict
# copies that `tpk320 --conflicts DRIVE` names (the lines that begin a block).

# _tpk320_synopses PROGRAM: one line per tool, "--tool word word ..."; a
# synopsis that --help goes on with on further lines (four blanks and a "[")
# is joined into one.
_tpk320_synopses() {
  "$1" --help 2>/dev/null |
    awk '/^    \[/ { sub(/^ +/, " "); line = line $0; next } { if (NR > 1) print line; line = $0 } END { print line }' |
    sed -n -E 's/^  (--[a-z][a-z-]*( [^ ]+)*)( {2,}.*)?$/\1/p'
}

# _tpk320_backups PROGRAM DRIVE: the names of the drive's backups.
_tpk320_backups() {
  "$1" --backups "$2" 2>/dev/null | awk 'NF { print $1 }'
}

# _tpk320_copies PROGRAM DRIVE: the names of the drive's conflict copies, one
# a line (a name may hold blanks).
_tpk320_copies() {
  "$1" --conflicts "$2" 2>/dev/null | awk '/^[^ ]/'
}

# _tpk320_slot PROGRAM DRIVE SLOT TOOL: the words that complete one place of a
# synopsis (csv|json, DRIVE, NAME|FILE, ...); a FILE there is completed by
# the caller, as file names.
_tpk320_slot() {
  local choice
  local -a choices
  IFS='|' read -r -a choices <<<"$3"
  for choice in "${choices[@]}"; do
    case $choice in
      DRIVE) printf '%s\n' A B C D E ;;
      NAME) [[ $4 == --merge ]] || _tpk320_backups "$1" "$2" ;;
      [a-z]*) printf '%s\n' "$choice" ;;
    esac
  done
}

_tpk320() {
  local program=${COMP_WORDS[0]/#\~/$HOME} cur=${COMP_WORDS[COMP_CWORD]}
  local tool='' synopsis='' line word i
  local -a synopses slots=() optional=() flags=() flag_takes=()
  mapfile -t synopses < <(_tpk320_synopses "$program")
  COMPREPLY=()

  # The tool: the first word; a program without a tool takes a parameter.
  if ((COMP_CWORD == 1)); then
    local words="--help --version"
    for line in "${synopses[@]}"; do words+=" ${line%% *}"; done
    [[ $cur == -* ]] || words+=" A B C D E"
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
    return 0
  fi
  tool=${COMP_WORDS[1]}
  for line in "${synopses[@]}"; do
    [[ ${line%% *} == "$tool" ]] && synopsis=${line#"$tool"}
  done
  [[ -n $synopsis ]] || return 0

  # The synopsis' places in order, and its flags ([--dry-run], [--days N],
  # [--replace|--update]); "[" ... "]" marks a place that may be left out.
  local -a tokens
  read -r -a tokens <<<"$synopsis"
  for ((i = 0; i < ${#tokens[@]}; ++i)); do
    word=${tokens[i]}
    if [[ $word == \[--* ]]; then
      local names=${word#[}
      names=${names%]}
      local takes=0 name
      local -a alternatives
      if [[ $word != *\] && ${tokens[i + 1]:-} == *\] ]]; then
        takes=1
        i=$((i + 1))
      fi
      IFS='|' read -r -a alternatives <<<"$names"
      for name in "${alternatives[@]}"; do
        flags+=("$name")
        flag_takes+=("$takes")
      done
    elif [[ $word == \[*\] ]]; then
      word=${word#[}
      slots+=("${word%]}")
      optional+=(1)
    else
      slots+=("$word")
      optional+=(0)
    fi
  done

  # Where the word under the cursor stands: the places taken before it,
  # flags and their arguments aside; "--" ends the flags.
  local place=0 ended=0 drive=A after_flag=0 j
  for ((i = 2; i < COMP_CWORD; ++i)); do
    word=${COMP_WORDS[i]}
    if ((after_flag)); then
      after_flag=0
      continue
    fi
    if ((!ended)) && [[ $word == -- ]]; then
      ended=1
      continue
    fi
    if ((!ended)) && [[ $word == --* ]]; then
      for ((j = 0; j < ${#flags[@]}; ++j)); do
        [[ ${flags[j]} == "$word" ]] && after_flag=${flag_takes[j]}
      done
      continue
    fi
    if [[ $word == [A-Ea-e] ]]; then
      drive=${word^^}
      # "--restore B NAME": the drive before a backup's name takes no place.
      [[ "|${slots[place]:-}|" == *"|NAME|"* ]] && continue
    fi
    place=$((place + 1))
  done
  ((after_flag)) && return 0 # the flag's own argument, a number

  local candidates='' files=0 slot
  for ((j = place; j < ${#slots[@]}; ++j)); do
    slot=${slots[j]}
    candidates+=$'\n'$(_tpk320_slot "$program" "$drive" "$slot" "$tool")
    [[ "|$slot|" == *"|FILE|"* ]] && files=1
    ((optional[j])) || break # a place that must be given ends the choice
  done
  if ((!ended)) && { [[ $cur == -* ]] || ((place >= ${#slots[@]} || optional[place])); }; then
    for word in "${flags[@]}"; do candidates+=$'\n'$word; done
  fi
  mapfile -t COMPREPLY < <(compgen -W "$candidates" -- "$cur")
  # The conflict copies, whole names even with blanks in them.
  if [[ $tool == --merge && "|${slots[place]:-}|" == *"|NAME|"* ]]; then
    local copy plain=${cur//\\/}
    while IFS= read -r copy; do
      [[ $copy == "$plain"* ]] && COMPREPLY+=("$copy")
    done < <(_tpk320_copies "$program" "$drive")
  fi
  if ((files)) && [[ $cur != -* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
  fi
  return 0
}

complete -F _tpk320 tpk320
