#!/usr/bin/env bash
# The package's maintainer from DEBFULLNAME and DEBEMAIL, as Debian's tools
# take them: both, or DEBEMAIL as "Name <address>" alone. Anything else (one
# of them missing, a line break that would add a field to the control file, a
# second address) gives the placeholder, and the build says why.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
placeholder="Marqueon packager (DEBFULLNAME and DEBEMAIL not set) <packager@marqueon.invalid>"
failures=0
# check DEBFULLNAME DEBEMAIL MAINTAINER MESSAGE ("-": the variable unset; an
# empty MESSAGE: the build says nothing)
check() {
  local -a environment=(env -u DEBFULLNAME -u DEBEMAIL)
  [[ $1 == - ]] || environment+=("DEBFULLNAME=$1")
  [[ $2 == - ]] || environment+=("DEBEMAIL=$2")
  "${environment[@]}" cmake -DOUT="$work/maintainer" -P "$here/print_maintainer.cmake" \
    >"$work/out" 2>&1 || { echo "FAIL: cmake: $(cat "$work/out")"; failures=$((failures + 1)); return; }
  local said=1
  if [[ -z $4 ]]; then [[ ! -s $work/out ]] || said=0; else grep -qF -- "$4" "$work/out" || said=0; fi
  if [[ $(cat "$work/maintainer") != "$3" ]] || ((!said)); then
    echo "FAIL: [$1] [$2] gave [$(cat "$work/maintainer")], said [$(cat "$work/out")]"
    failures=$((failures + 1))
  fi
}
check "Ann Example" ann@example.org "Ann Example <ann@example.org>" ""
check - "Ann Example <ann@example.org>" "Ann Example <ann@example.org>" ""
check "  Ann Example " " ann@example.org" "Ann Example <ann@example.org>" ""
check - - "$placeholder" "DEBFULLNAME and DEBEMAIL are not set"
check "Ann Example" - "$placeholder" "do not make a maintainer"
check - ann@example.org "$placeholder" "do not make a maintainer"
check $'Ann\nDepends: evil' ann@example.org "$placeholder" "do not make a maintainer"
check "Ann Example" "ann@example.org, bob@example.org" "$placeholder" "do not make a maintainer"
check "Ann <Example>" ann@example.org "$placeholder" "do not make a maintainer"
((failures == 0)) || exit 1
echo "PASS"
