#!/usr/bin/env bash
# The package installs into a scratch root (dpkg --root, a dpkg database of
# its own) with the program, its manual page and its completion for bash and
# zsh where those look for them, and the program runs from there; removing it
# leaves nothing behind.
#   install_test.sh FOLDER
set -euo pipefail
folder=$1
fail() { echo "FAIL: $1" >&2; exit 1; }
debs=("$folder"/deb/*.deb)
deb=${debs[0]}
[[ -s $deb ]] || fail "no package in $folder/deb"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The scratch root holds none of the libraries the package depends on.
scratch_dpkg() { dpkg --root="$root" --force-not-root --force-depends --log=/dev/null "$@"; }
scratch_dpkg -i "$deb" >"$root/install.log" 2>&1 || fail "dpkg -i: $(cat "$root/install.log")"

[[ $("$root/usr/bin/tpk320" --version) == "tpk320 (Marqueon) 3.20" ]] ||
  fail "tpk320 --version: $("$root/usr/bin/tpk320" --version 2>&1)"
# The spreadsheet tools load their module from the package's private library
# folder: a workbook comes out of the installed program.
modules=("$root"/usr/lib/*/marqueon/marqueon-sheets.so)
[[ -f ${modules[0]} ]] || fail "no usr/lib/ARCH/marqueon/marqueon-sheets.so in the package"
mkdir -p "$root/data/A"
printf ' 5 \r\n' >"$root/data/A/MTOT.MAX"
printf ' 1 \r\n%-80s\r\n' "001Jaws" | tr ' ' '-' | sed '1s/-/ /g' >"$root/data/A/MOVIES.TPK"
MARQUEON_DATA="$root/data" XDG_STATE_HOME="$root/state" "$root/usr/bin/tpk320" --export xlsx A \
  </dev/null >"$root/movies.xlsx" 2>"$root/export.log" || fail "--export xlsx: $(cat "$root/export.log")"
[[ $(head -c 2 "$root/movies.xlsx") == PK ]] || fail "--export xlsx wrote no workbook"
rm -rf "$root/data" "$root/state" "$root/movies.xlsx"
manual="$root/usr/share/man/man1/tpk320.1.gz"
[[ $(zcat "$manual" | head -1) == '.TH TPK320 1 '* ]] || fail "no manual page at $manual"
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$manual" 2>/dev/null | grep -q "tpk320 - Marqueon" ||
    fail "man cannot show $manual"
fi
bash_completion="$root/usr/share/bash-completion/completions/tpk320"
[[ $(bash -c 'source "$1" && complete -p tpk320' - "$bash_completion") == \
  "complete -F _tpk320 tpk320" ]] || fail "no bash completion at $bash_completion"
zsh_completion="$root/usr/share/zsh/vendor-completions/_tpk320"
[[ $(head -1 "$zsh_completion") == "#compdef tpk320" ]] || fail "no zsh completion at $zsh_completion"
scratch_dpkg -L marqueon | grep -qx /usr/share/doc/marqueon/copyright ||
  fail "dpkg does not list the package's files"

scratch_dpkg -P marqueon >"$root/remove.log" 2>&1 || fail "dpkg -P: $(cat "$root/remove.log")"
left=$(cd "$root" && find . -mindepth 1 -not -path './var*' -not -name '*.log')
[[ -z $left ]] || fail "left after removing: $left"
left=$(cd "$root/var/lib/dpkg" && find . -name 'marqueon*')
[[ -z $left ]] || fail "the dpkg database keeps: $left"
echo "PASS"
