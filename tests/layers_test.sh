#!/usr/bin/env bash
# The source folders include one another in one direction only:
#   platform <- library <- screen <- session <- commands <- app <- main.cpp
# with folders beside the layers that main.cpp alone uses: platform/terminal
# (what every terminal backend shares, on platform), the backends on it
# (platform/ncurses, the sound card's platform/alsa) and tools (the
# command-line tools, on library), with sheets (the spreadsheet module that
# the tools load, on tools; nothing includes it, and it includes of the
# folders below it only headers that need no linking). The headers of the curses
# and sound libraries are included in their backend's folder alone, and the
# loader of modules (dlfcn.h) in platform alone.
# platform itself is in rooms by device on the interfaces at its top:
# platform/files (the drives' files), platform/printer and platform/process
# (the bounded child of the tools' readers), each on platform; library and
# tools use the files, the tools the child, main.cpp alone the printer.
# Usage: layers_test.sh SRC_FOLDER
set -euo pipefail
src=${1:?usage: layers_test.sh SRC_FOLDER}

# The folders that a folder's files may include besides its own.
below() {
  case $1 in
    platform) echo "" ;;
    platform/files) echo "platform" ;;
    platform/printer) echo "platform" ;;
    platform/process) echo "platform" ;;
    platform/terminal) echo "platform" ;;
    platform/ncurses) echo "platform platform/terminal" ;;
    platform/alsa) echo "platform platform/terminal" ;;
    library) echo "platform platform/files" ;;
    tools) echo "platform platform/files platform/process library" ;;
    sheets) echo "platform library tools" ;;
    screen) echo "platform library" ;;
    session) echo "platform library screen" ;;
    commands) echo "platform library screen session" ;;
    app) echo "platform library screen session commands" ;;
    .) echo "platform platform/files platform/printer platform/process platform/terminal library tools screen session commands app" ;;
    *) echo "?" ;;
  esac
}

# The folder whose files alone may include a system header, for the headers of
# the libraries that a backend wraps; empty for every other header.
backend_of() {
  case $1 in
    curses.h | ncurses.h | ncursesw/* | ncurses/* | term.h | termcap.h | unctrl.h | \
      term_entry.h | panel.h | menu.h | form.h | tic.h) echo "platform/ncurses" ;;
    alsa/* | asoundlib.h) echo "platform/alsa" ;;
    dlfcn.h) echo "platform" ;;
    *) echo "" ;;
  esac
}

# The module (sheets) links none of the folders below it: of their headers it
# includes only those that need no linking (no source file of their own, so
# types, constants and inline functions alone), and platform/outside_text.h,
# whose source the module's own CMake target builds into it.
links_into_module() {
  [[ $1 == platform/outside_text.h ]] && return 0
  [[ ! -e $src/${1%.h}.cpp ]]
}

failures=0
while IFS= read -r file; do
  folder=$(dirname "${file#"$src"/}")
  allowed=" $(below "$folder") "
  if [[ $allowed == " ? " ]]; then
    echo "${file#"$src"/}: the folder $folder has no place among the layers"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r included; do
    # Every include names its header from src/, so its folder shows its layer.
    if [[ ! $included =~ ^[a-z_/]+/[a-z_0-9]+\.h$ ]]; then
      echo "${file#"$src"/} includes \"$included\", not named from src/ as folder/file.h"
      failures=$((failures + 1))
      continue
    fi
    target=$(dirname "$included")
    if [[ $target != "$folder" && $allowed != *" $target "* ]]; then
      echo "${file#"$src"/} includes $included, against the order of the layers"
      failures=$((failures + 1))
      continue
    fi
    if [[ $folder == sheets && $target != sheets ]] && ! links_into_module "$included"; then
      echo "${file#"$src"/} includes $included, whose functions the module cannot link"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  while IFS= read -r header; do
    owner=$(backend_of "$header")
    [[ -z $owner || $owner == "$folder" ]] && continue
    echo "${file#"$src"/} includes <$header>, which only $owner may include"
    failures=$((failures + 1))
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
done < <(find "$src" -name '*.cpp' -o -name '*.h' | sort)

if ((failures > 0)); then
  echo "$failures include(s) against the order of the layers"
  exit 1
fi
echo "every include follows the order of the layers"
