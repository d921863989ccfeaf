#!/usr/bin/env bash
# tpk320 itself maps no spreadsheet library: liborcus (and the ixion it
# brings), libxlsxwriter, the libcrypto that libxlsxwriter pulls in, and
# minizip live in the spreadsheet module alone, which the tools load only when
# they read or write a workbook. Linked into the program they would be mapped
# by the screens too, and raise their peak memory (make bench measures it).
# Checked on the program's NEEDED entries and on everything the loader maps
# for it; and the module's NEEDED entries name the libraries, so that the
# names looked for are the ones a link gives. The libraries loaded when a run
# first uses them (the curses library for the screens, the sound card's, the
# readers' confinement) are not mapped at the start either: --version and the
# tools never load them.
# Usage: program_libraries_test.sh TPK320 MODULE
set -euo pipefail
program=${1:?usage: program_libraries_test.sh TPK320 MODULE}
module=${2:?usage: program_libraries_test.sh TPK320 MODULE}
spreadsheet='lib(orcus|ixion|xlsxwriter|crypto|minizip)[-.]'
on_first_use='lib(ncursesw|tinfo|asound|seccomp)[-.]'

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

failures=0
if found=$(needed "$program" | grep -E "$spreadsheet"); then
  echo "tpk320 links the spreadsheet libraries: $(echo $found)"
  failures=$((failures + 1))
fi
if found=$(ldd "$program" | grep -E "$spreadsheet"); then
  echo "tpk320 maps the spreadsheet libraries through another: $(echo "$found" | awk '{print $1}' | tr '\n' ' ')"
  failures=$((failures + 1))
fi
if found=$(ldd "$program" | grep -E "$on_first_use"); then
  echo "tpk320 maps at its start what it loads on first use: $(echo "$found" | awk '{print $1}' | tr '\n' ' ')"
  failures=$((failures + 1))
fi
for library in liborcus libxlsxwriter libminizip; do
  needed "$module" | grep -q "^$library[-.]" || {
    echo "the module names no $library among its NEEDED entries: $(needed "$module" | tr '\n' ' ')"
    failures=$((failures + 1))
  }
done
((failures == 0)) || exit 1
echo "tpk320 maps no spreadsheet library, nor the libraries it loads on first use; the module links them"
