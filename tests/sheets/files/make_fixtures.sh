#!/usr/bin/env bash
# Remakes the spreadsheet files that the import tests read, each saved by
# LibreOffice (soffice, from libreoffice-calc-nogui) as a user's spreadsheet
# would save it:
#   movies.xlsx/.ods   movies.csv opened with the default CSV settings, so
#                      001 is the number 1, 2:04 a time, and so on
#   refused.xlsx/.ods  refused.csv the same way: a formula, a date, a number
#                      in scientific format, a truth value, a fraction, a
#                      percentage and a time with seconds
#   merged, two_sheets, no_header, spaces, zeros (.xlsx/.ods)  from the
#                      flat OpenDocument files beside them: merged cells, a
#                      second sheet, a first row left empty, runs of blanks
#                      and a comment on a cell, tape numbers formatted 000
# Run it from anywhere; it writes next to itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A profile of its own, not the user's, and a bounded wait.
soffice() {
  timeout -k 10 180 soffice --headless "-env:UserInstallation=file://$work/profile" "$@"
}
convert() {  # FORMAT FILE...
  local format=$1
  shift
  soffice --infilter="CSV:44,34,76,1" --convert-to "$format" --outdir "$work" "$@" >/dev/null
}
for format in xlsx ods; do
  convert "$format" "$here/movies.csv" "$here/refused.csv"
  soffice --convert-to "$format" --outdir "$work" \
    "$here/merged.fods" "$here/two_sheets.fods" "$here/no_header.fods" "$here/spaces.fods" "$here/zeros.fods" >/dev/null
done
for name in movies refused merged two_sheets no_header spaces zeros; do
  cp "$work/$name.xlsx" "$work/$name.ods" "$here/"
done
