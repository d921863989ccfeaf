#!/usr/bin/env bash
# The layers test refuses what it is there to refuse: an include against the
# order, a folder with no place, the curses or sound library's headers
# outside their backend's folder, and the spreadsheet module on a header it
# cannot link; and it takes a tree that keeps to them.
# Usage: layers_refusals_test.sh LAYERS_TEST
set -euo pipefail
layers=${1:?usage: layers_refusals_test.sh LAYERS_TEST}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() {  # FILE LINE...
  mkdir -p "$(dirname "$tree/src/$1")"
  local file=$1
  shift
  printf '%s\n' "$@" >>"$tree/src/$file"
}

plant platform/terminal.h '#include <string>'
plant platform/terminal/screen_writer.cpp '#include "platform/terminal.h"' '#include <termios.h>'
plant platform/ncurses/ncurses_terminal.cpp '#include <ncurses.h>' '#include <term.h>' \
  '#include "platform/terminal/screen_writer.h"'
plant platform/alsa/alsa_sound.cpp '#include <alsa/asoundlib.h>'
plant main.cpp '#include "platform/terminal/devices.h"'
bash "$layers" "$tree/src" >/dev/null || { echo "a tree that keeps to the layers was refused"; exit 1; }

expect_refused() {  # WHAT
  if output=$(bash "$layers" "$tree/src"); then
    echo "not refused: $1"
    exit 1
  fi
  echo "refused as it should be: $1"
  echo "$output" | sed 's/^/  /'
}

plant platform/terminal/key_decoder.cpp '#include <curses.h>'
expect_refused "curses outside its backend"
rm "$tree/src/platform/terminal/key_decoder.cpp"

plant screen/console.cpp '#include <alsa/pcm.h>'
expect_refused "ALSA outside its backend"
rm -r "$tree/src/screen"

plant platform/ncurses/sound.cpp '#include <alsa/asoundlib.h>'
expect_refused "ALSA in the curses backend"
rm "$tree/src/platform/ncurses/sound.cpp"

plant main.cpp '#include "platform/ncurses/ncurses_terminal.h"'
expect_refused "main naming a backend"
sed -i '$d' "$tree/src/main.cpp"

plant platform/posix/posix_terminal.cpp '#include "platform/terminal/screen_writer.h"'
expect_refused "a backend folder without its row"
rm -r "$tree/src/platform/posix"

plant tools/tool_support.h '#include <string>'
plant tools/tool_support.cpp '#include "tools/tool_support.h"'
plant tools/tool_refusal.h '#include <string>'
plant sheets/export_xlsx.cpp '#include "tools/tool_refusal.h"'
bash "$layers" "$tree/src" >/dev/null || { echo "the module on a header-only header was refused"; exit 1; }
plant sheets/export_xlsx.cpp '#include "tools/tool_support.h"'
expect_refused "the module on a header whose functions it cannot link"
