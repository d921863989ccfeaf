#!/usr/bin/env bash
# The source folders include one another in one direction only:
#   platform <- library <- screen <- session <- commands <- app <- main.cpp
# with two folders beside the layers that main.cpp alone uses:
# platform/terminal (the real devices, on platform) and tools (the
# command-line tools, on library).
# Usage: layers_test.sh SRC_FOLDER
set -euo pipefail
src=${1:?usage: layers_test.sh SRC_FOLDER}

# The folders that a folder's files may include besides its own.
below() {
  case $1 in
    platform) echo "" ;;
    platform/terminal) echo "platform" ;;
    library) echo "platform" ;;
    tools) echo "platform library" ;;
    screen) echo "platform library" ;;
    session) echo "platform library screen" ;;
    commands) echo "platform library screen session" ;;
    app) echo "platform library screen session commands" ;;
    .) echo "platform platform/terminal library tools screen session commands app" ;;
    *) echo "?" ;;
  esac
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
    [[ $target == "$folder" || $allowed == *" $target "* ]] && continue
    echo "${file#"$src"/} includes $included, against the order of the layers"
    failures=$((failures + 1))
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.cpp' -o -name '*.h' | sort)

if ((failures > 0)); then
  echo "$failures include(s) against the order of the layers"
  exit 1
fi
echo "every include follows the order of the layers"
