#!/usr/bin/env bash
# The screen drawn cell for cell with its colours and modes on terminals of
# 256, of 8 and of no colours (TERM=tmux-256color, xterm-256color, screen,
# xterm, vt100), and in the monochrome scheme: after a run of changes (a
# search text typed and taken back, the list on the screen, a page turned) the
# pane shows the same cells as the program's last screen printed again
# afresh, every cell written with its colours, once a signal has ended it
# (SIGPIPE, which the pane's shell does not report on the screen).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin terminal-depths "$1"
export LC_ALL=C.UTF-8

records=()
for i in $(seq 1 30); do records+=("$(printf '%3d' "$i" | tr ' ' '-')Movie$i"); done
catalogue A 50 "${records[@]}"

# cells: the pane's cells, one row a line, every row whole: each run of cells
# of one look after its look in braces (foreground/background/bold, blink,
# reverse, underline). The foreground of a blank in no mode does not show, and
# a blank erased has none: it is "-" there. Blanks in no mode at the end of a
# row are left out: tmux shows none of a row's cells after the last one
# written, whatever background erasing gave them.
cells() {
  screen -e -N | LC_ALL=C awk '
    BEGIN { fg = "d"; bg = "d"; bold = blink = reverse = under = 0 }
    function rendition(list,   n, p, i, v) {
      n = split(list, p, ";")
      if (n == 0) { n = 1; p[1] = 0 }
      for (i = 1; i <= n; i++) {
        v = p[i] + 0
        if (v == 0) { fg = "d"; bg = "d"; bold = blink = reverse = under = 0 }
        else if (v == 1) bold = 1
        else if (v == 4) under = 1
        else if (v == 5) blink = 1
        else if (v == 7) reverse = 1
        else if (v == 22) bold = 0
        else if (v == 24) under = 0
        else if (v == 25) blink = 0
        else if (v == 27) reverse = 0
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
        else if (v == 39) fg = "d"
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
        else if (v == 49) bg = "d"
        else if ((v == 38 || v == 48) && p[i + 1] == 5) {
          if (v == 38) fg = "5:" p[i + 2]; else bg = "5:" p[i + 2]
          i += 2
        } else printf "{unknown rendition %s}", v
      }
    }
    {
      line = $0; n = 0
      while (line != "") {
        if (match(line, /^\033\[[0-9;]*m/)) {
          rendition(substr(line, 3, RLENGTH - 3))
          line = substr(line, RLENGTH + 1)
          continue
        }
        n++; c[n] = substr(line, 1, 1); line = substr(line, 2)
        modes = bold blink reverse under
        look[n] = ((c[n] == " " && modes == "0000") ? "-" : fg) "/" bg "/" modes
      }
      while (n > 0 && c[n] == " " && look[n] ~ /^-/) n--
      out = ""; last = ""
      for (i = 1; i <= n; i++) {
        if (look[i] != last) { out = out "{" look[i] "}"; last = look[i] }
        out = out c[i]
      }
      print out
    }'
}

# settled_cells FILE: the pane's cells once two looks 0.2 s apart agree.
settled_cells() {
  local now before deadline=$((SECONDS + e2e_limit))
  now=$(cells)
  while ((SECONDS < deadline)); do
    sleep 0.2
    before=$now
    now=$(cells)
    [[ $now != "$before" ]] || break
  done
  printf '%s\n' "$now" >"$1"
}

# drawn_as_printed TERM PARAMETER
drawn_as_printed() {
  use_socket "marqueon-depths-$1-$2-$$"
  printf 'set -g status off\nset -g default-terminal %s\n' "$1" >"$work/tmux.conf"
  tmux_conf="$work/tmux.conf"
  start_program "$2"
  wait_for "Select One:" 19
  keys 2
  wait_for "║  ........................................ ║" 8
  text "Ja"
  wait_for "║  Ja......................................" 8
  keys BSpace BSpace Enter # an empty search text goes back to the menu
  wait_for "Select One:" 19
  keys 4 1
  wait_for "Movie18"
  keys Space
  wait_for "Movie30"
  settled_cells "$work/drawn"
  kill -PIPE "$(program_pid)"
  wait_until "the program did not end on SIGPIPE ($1 $2)" program_gone
  settled_cells "$work/printed"
  cmp -s "$work/drawn" "$work/printed" ||
    fail "TERM=$1 $2: the screen drawn is not the screen printed: $(diff "$work/drawn" "$work/printed" | head -5)"
  stop_tmux
}

drawn_as_printed tmux-256color AC
drawn_as_printed xterm-256color AC
drawn_as_printed screen AC
drawn_as_printed xterm AC
drawn_as_printed screen A
drawn_as_printed vt100 AC
echo "PASS"
