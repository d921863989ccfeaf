#!/usr/bin/env bash
# The master list on a real print system: a cupsd of the test's own (its
# configuration, spool, socket, logs and PDF output in the work folder,
# CUPS_SERVER naming its socket) with a PDF queue as the default printer.
# The program prints 300 movies from the screens with MARQUEON_LPT1 unset; the
# PDF has one sheet for each page of the listing, every sheet after the first
# starting with the heading, and every sheet looks exactly as the sheet of the
# same listing written by hand in UTF-8 (accented titles, a control code
# shown as its glyph, a form feed ending each page, 12 characters to the
# inch). Then, on Letter paper, a queue that refuses jobs: lp's own reason on
# row 25, R once the queue takes jobs again prints the whole listing, and the
# reason is told again on standard error at the end.
#
# The PDF queue's backend reads its settings from one system-wide file; the
# daemon runs in a mount namespace of its own in which the test's settings are
# bound over that file, so its PDFs land in the work folder and nothing of the
# system changes. That needs root (the backend runs only as root) and a mount
# namespace; without them the test is skipped.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_begin print-cups "$1"

cups_settings=/etc/cups/cups-pdf.conf
pdf_model=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
if ((EUID != 0)) || ! unshare -m true 2>/dev/null; then
  echo "skipped: a private cupsd with the PDF backend needs root and a mount namespace"
  exit 77
fi
for need in cupsd lpadmin lp lpstat cupsaccept cupsreject pdfinfo pdftoppm iconv; do
  command -v "$need" >/dev/null || fail "$need is missing (scripts/install-deps.sh --tests)"
done
[[ -f $cups_settings && -f $pdf_model ]] || fail "the PDF printer driver is missing"

cups=$work/cups
# The daemon's helpers run as its own user, which must reach the spool.
chmod 755 "$work"
mkdir -p "$cups"/{etc,spool/tmp,cache,state,log,pdf,pdf-spool} "$work/home"
chmod 1777 "$cups/pdf" "$cups/pdf-spool"
cat >"$cups/cups-files.conf" <<EOF
ServerRoot $cups/etc
RequestRoot $cups/spool
TempDir $cups/spool/tmp
CacheDir $cups/cache
StateDir $cups/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
FileDevice No
Sandboxing Relaxed
SystemGroup root
EOF
cat >"$cups/cupsd.conf" <<EOF
Listen $cups/cups.sock
LogLevel info
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
cat >"$cups/cups-pdf.conf" <<EOF
Out $cups/pdf
AnonDirName $cups/pdf
Spool $cups/pdf-spool
Log $cups/log
Grp root
EOF

export CUPS_SERVER=$cups/cups.sock HOME=$work/home
unset MARQUEON_LPT1 MARQUEON_LPT1_TEXT PRINTER LPDEST
unshare -m --propagation private sh -c \
  'mount --bind "$1" "$2" && exec cupsd -f -c "$3/cupsd.conf" -s "$3/cups-files.conf"' \
  cupsd "$cups/cups-pdf.conf" "$cups_settings" "$cups" >"$cups/log/cupsd.out" 2>&1 &
cupsd_pid=$!
# The daemon stops on every way out: with the script's cleanup, and when the
# script itself is killed, by a watcher that outlives it.
trap 'kill "$cupsd_pid" 2>/dev/null || true; wait "$cupsd_pid" 2>/dev/null || true; e2e_cleanup' EXIT
(tail --pid=$$ -f /dev/null 2>/dev/null; kill "$cupsd_pid" 2>/dev/null) >/dev/null 2>&1 &
disown

cupsd_up() { [[ -S $CUPS_SERVER ]] && lpstat -r >/dev/null 2>&1; }
wait_until "the private cupsd did not start: $(cat "$cups/log/cupsd.out")" cupsd_up
lpadmin -p PDF -v cups-pdf:/ -P "$pdf_model" -o PageSize=A4 -E 2>/dev/null
lpadmin -d PDF

# TEXT padded with "-" to WIDTH bytes, as the program stores a field.
field() {
  local LC_ALL=C fill
  fill=$(printf '%*s' "$2" '' | tr ' ' '-')
  printf '%s' "$1${fill:${#1}}"
}
# One stored record: tape, title, rating, run time, category, on loan to.
record() {
  printf '%s%s%s%s%s-%s--' "$(field "$1" 3)" "$(field "$2" 40)" "$(field "$3" 4)" \
    "$(field "$4" 4)" "$(field "$5" 12)" "$(field "$6" 14)"
}
placed() {
  local LC_ALL=C line=""
  while (($# > 0)); do
    line=$(printf '%-*s' $(($1 - 1)) "$line")$2
    shift 2
  done
  printf '%s' "$line"
}
printed() {
  local LC_ALL=C r=$1
  placed 3 "${r:0:3}" 9 "${r:3:40}" 52 "${r:43:4}" 60 "${r:47:4}" 68 "${r:51:12}"
}

# Titles in code page 437: "Grüße aus Köln", "Amélie", "Señor £", "I ♥ Lucy".
titles=($'Gr\x81\xe1e aus K\x94ln' $'Am\x82lie' $'Se\xa4or \x9c' $'I \x03 Lucy' 'Casablanca')
records=()
for ((k = 1; k <= 300; k++)); do
  records+=("$(record "$(printf '%03d' "$k")" "${titles[k % 5]} $k" PG 124 Drama '')")
done
catalogue A 999 "${records[@]}"

# The listing as a print system should get it: the pages of 56 and 57 movies,
# a form feed ending each, in UTF-8 with the control code as its glyph.
dashes=$(printf '%*s' 79 '' | tr ' ' '-')
heading=$(placed 2 'Tape #' 23 'Movie Title' 51 'Rating' 60 'RunTm' 69 'Catagory')
{
  printf '\n\n\n%s\n%s\n' "$heading" "$dashes"
  for ((k = 1; k <= 300; k++)); do
    if ((k == 57 || (k > 57 && (k - 57) % 57 == 0))); then
      printf '\f%s\n%s\n' "$heading" "$dashes"
    fi
    printf '%s\n' "$(printed "${records[k - 1]}")"
  done
  printf '%s\n%s\n\f' "$dashes" "$(placed 60 'Total Movies = ') 300 "
} | iconv -f CP437 -t UTF-8 | sed 's/\x03/♥/g' >"$work/expected.txt"

# print_job FILE: waits until every job has printed and moves the one PDF
# the queue made to FILE.
printed_pdf() {
  [[ -z $(lpstat -o 2>/dev/null) ]] && compgen -G "$cups/pdf/*.pdf" >/dev/null
}
take_pdf() {
  wait_until "no PDF was printed: $(tail -5 "$cups/log/error_log")" printed_pdf
  local made=("$cups"/pdf/*.pdf)
  ((${#made[@]} == 1)) || fail "${#made[@]} PDFs for one job"
  mv "${made[0]}" "$1"
}
print_expected() {
  lp -o cpi=12 -t expected <"$work/expected.txt" >/dev/null
  take_pdf "$1"
}
# same_sheets A B: the two PDFs have the same number of sheets, each rendered
# alike, pixel for pixel.
same_sheets() {
  local pages
  pages=$(pdfinfo "$1" | awk '/^Pages:/ {print $2}')
  [[ $pages == "$(pdfinfo "$2" | awk '/^Pages:/ {print $2}')" ]] ||
    fail "$(basename "$1") has $pages sheets, $(basename "$2") another number"
  pdftoppm -gray -r 40 "$1" "$work/got" 2>/dev/null
  pdftoppm -gray -r 40 "$2" "$work/want" 2>/dev/null
  for ((p = 1; p <= pages; p++)); do
    cmp -s "$work/got-$p.pgm" "$work/want-$p.pgm" || fail "sheet $p differs from the expected one"
  done
}
# Every sheet after the first begins with what the first has below its three
# empty lines: the heading and its dashes (at 72 dots an inch, lines of 12
# dots; the PDF printer has no margins).
headings_on_top() {
  local pages=$2 p
  pdftoppm -gray -r 72 -f 1 -l 1 -y 36 -H 24 -W 612 "$1" "$work/heading" 2>/dev/null
  for ((p = 2; p <= pages; p++)); do
    pdftoppm -gray -r 72 -f "$p" -l "$p" -y 0 -H 24 -W 612 "$1" "$work/top-$p" 2>/dev/null
    cmp -s "$work"/heading-*.pgm "$work"/top-$p-*.pgm || fail "sheet $p does not begin with the heading"
  done
}

tmux_conf_256color
program_env=("CUPS_SERVER=$CUPS_SERVER" "HOME=$HOME")
to_the_printer() {
  keys "4"
  wait_for "2.  Print Master List on PRINTER"
  keys "2"
  wait_for "<Q>uit to Menu..."
  keys "x"
}
quit() {
  keys "5"
  wait_for "Thank you for using the Marqueon V3.20"
  wait_for_exit
}

# A4: the default printer.
start_program
wait_for "<S>ound is On"
to_the_printer
wait_for "Select One:"
wait_for "<S>ound is On"
take_pdf "$work/a4.pdf"
print_expected "$work/a4-expected.pdf"
pages=$(pdfinfo "$work/a4.pdf" | awk '/^Pages:/ {print $2}')
[[ $pages == 6 ]] || fail "300 movies took $pages sheets of A4, not 6"
same_sheets "$work/a4.pdf" "$work/a4-expected.pdf"
headings_on_top "$work/a4.pdf" 6

# Letter, and a queue that refuses jobs until it is told to take them.
lpadmin -p PDF -o PageSize=Letter
cupsreject PDF
to_the_printer
wait_for 'Printer error 57: lp: Destination "PDF" is not accepting jobs. R/Q' 25
cupsaccept PDF
keys "r"
wait_for "Select One:"
wait_for "<S>ound is On"
take_pdf "$work/letter.pdf"
print_expected "$work/letter-expected.pdf"
same_sheets "$work/letter.pdf" "$work/letter-expected.pdf"
quit
wait_for 'tpk320: printer error 57: lp: Destination "PDF" is not accepting jobs.'

echo "print through CUPS: ok"
