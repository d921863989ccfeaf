#!/usr/bin/env bash
# The Debian package of the build under test: cpack makes a .deb that holds
# the program in usr/bin, its spreadsheet module in usr/lib/ARCH/marqueon, its manual page in usr/share/man/man1, its
# completion for bash and zsh, its copyright, changelog and lintian
# overrides, and nothing else. And the package step of the Makefile, run by a user who is
# not root and has no sudo, installs nothing: it names the missing packages
# and the apt-get line to give an administrator.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin install-package "$1"

build=$(dirname "$program")
source_dir=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/package/*.deb)
[[ ${#debs[@]} == 1 && -s ${debs[0]} ]] || fail "no .deb made: $(ls "$work/package")"
[[ $(basename "${debs[0]}") == marqueon_3.20.0_*.deb ]] || fail "package named $(basename "${debs[0]}")"
dpkg-deb -c "${debs[0]}" | awk '{print $6}' | grep -v '/$' | sort >"$work/contents"
module_dir=$(sed -n 's/^MARQUEON_SHEET_MODULE_DIR:INTERNAL=//p' "$build/CMakeCache.txt")
[[ $module_dir == lib/*/marqueon ]] || fail "the module's folder in the cache: '$module_dir'"
printf '%s\n' ./usr/bin/tpk320 "./usr/$module_dir/marqueon-sheets.so" \
  ./usr/share/bash-completion/completions/tpk320 \
  ./usr/share/doc/marqueon/changelog.gz ./usr/share/doc/marqueon/copyright \
  ./usr/share/lintian/overrides/marqueon ./usr/share/man/man1/tpk320.1.gz \
  ./usr/share/zsh/vendor-completions/_tpk320 >"$work/expected"
diff "$work/expected" "$work/contents" >/dev/null || fail "the package holds: $(cat "$work/contents")"
dpkg-deb -f "${debs[0]}" Package Depends >"$work/fields"
grep -q '^Package: marqueon$' "$work/fields" || fail "fields: $(cat "$work/fields")"
# The libraries tpk320 loads when a run first uses them, which no link names:
# the curses and terminfo libraries, the sound card's, the readers' confinement.
for library in libncursesw6 libtinfo6 libasound2 libseccomp2; do
  grep -q "$library" "$work/fields" || fail "no $library in Depends: $(cat "$work/fields")"
done
# The spreadsheet module's libraries, though tpk320 itself does not link them.
grep -q 'liborcus' "$work/fields" || fail "no liborcus in Depends: $(cat "$work/fields")"
grep -q 'libxlsxwriter' "$work/fields" || fail "no libxlsxwriter in Depends: $(cat "$work/fields")"

# A user without root and without sudo: a PATH with the tools the step uses,
# an id that says 1000, and no sudo.
mkdir "$work/bin"
for tool in bash dpkg-query grep apt-get; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
chmod +x "$work/bin/id"
set +e
PATH="$work/bin" bash "$source_dir/scripts/install-deps.sh" marqueon-no-such-package bash \
  >"$work/deps.out" 2>"$work/deps.err"
code=$?
set -e
[[ $code == 1 ]] || fail "the package step without sudo exited $code"
grep -qF "Missing packages: marqueon-no-such-package." "$work/deps.err" &&
  grep -qF "  apt-get install marqueon-no-such-package" "$work/deps.err" ||
  fail "the package step without sudo said: $(cat "$work/deps.err")"
echo "PASS"
