#!/usr/bin/env bash
# The catalogue page of --export html in a real browser (headless chromium):
# every movie is a row, a sort asked for in the address clicks its heading and
# orders the rows, a filter hides the rows without its text, the charts carry
# the figures that --stats --json prints, a hostile title stays text and runs
# nothing, the colours follow a light or dark setting, and the printout holds
# every movie on pages that repeat the heading row and show no controls. The
# page runs its own script by its hash and no script put into it; the
# headings are buttons that say how the table is sorted; values that are
# empty or do not read sort last both ways; a title keeps its blanks; the
# filter ignores accents; the table starts on the first printed page and
# every page gives the day it was printed.
# Without chromium or pdftotext the test says so and is skipped (exit 77),
# never passed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

browser=$(command -v chromium || true)
if [[ -z $browser ]] || ! command -v pdftotext >/dev/null; then
  echo "SKIPPED: needs chromium and pdftotext (Debian packages chromium, poppler-utils;" \
    "make test installs them)"
  exit 77
fi
e2e_begin tools-html-page "$1"
export MARQUEON_DATA="$work/data" MARQUEON_SOUND=silent

# chromium ARG...: the browser, headless, on a fresh profile, no network of its
# own; the sandbox is left out only for root, where it cannot start.
chromium_run() {
  local sandbox=()
  [[ $(id -u) != 0 ]] || sandbox=(--no-sandbox)
  rm -rf "$work/profile"
  timeout 90 "$browser" --headless "${sandbox[@]}" --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" "$@" 2>>"$work/browser.log"
}

# dashed TEXT WIDTH: the ASCII text filled with "-" to the width.
dashed() {
  local text=$1
  while ((${#text} < $2)); do text+=-; done
  printf %s "$text"
}

# 60 movies "Film 101" to "Film 160", their numbers shuffled against their
# tapes, in three categories and two ratings; then a hostile title and code
# page 437 letters (12 bytes).
records=()
categories=(Drama Comedy Horror)
ratings=(PG R)
for ((i = 1; i <= 60; i++)); do
  records+=("$(printf %03d "$i")$(dashed "Film $((100 + (i * 37) % 61))" 40)$(dashed "${ratings[i % 2]}" 4)1:30${categories[i % 3]}")
done
records+=("061<script>document.title='hacked'</script>")
records+=("062$(printf 'Caf\x82 \x9A\x84\xA5 \xB0\xB1\xB2')$(dashed "" 28)")
catalogue A 100 "${records[@]}"

"$program" --export html </dev/null >"$work/page.html" 2>"$work/err" || fail "export: $(cat "$work/err")"
"$program" --stats --json </dev/null >"$work/stats.json" || fail "--stats --json failed"

# Sorted by title through the address, as a click on the heading sorts it.
chromium_run --dump-dom "file://$work/page.html?sort=title" >"$work/dom.html"
[[ -s $work/dom.html ]] || fail "no page came back: $(tail -5 "$work/browser.log")"
grep -q '<title>Movie catalogue</title>' "$work/dom.html" || fail "a hostile title ran as script"
# A sort moves the rows, so they no longer stand one on a line.
rows=$(grep -o '<tr><td' "$work/dom.html" | wc -l)
[[ $rows == 62 ]] || fail "$rows rows, not 62"
grep -qF '<td>&lt;script&gt;document.title=' "$work/dom.html" || fail "the hostile title is not text"
grep -qF '<td>Café ÜäÑ ░▒▓</td>' "$work/dom.html" || fail "code page 437 letters: $(grep -o "<td>Caf[^<]*" "$work/dom.html")"
grep -qF 'aria-sort="ascending"><button type="button">Title</button></th>' "$work/dom.html" ||
  fail "the title heading was not clicked"
grep -o '<td>Film [0-9]*</td>' "$work/dom.html" | sed 's/<[^>]*>//g' >"$work/order"
sort "$work/order" | cmp -s - "$work/order" || fail "not in title order: $(head -5 "$work/order" | tr '\n' ' ')"
[[ $(wc -l <"$work/order") == 60 ]] || fail "the films are not all there"

# Clicked twice: the other way round; by tape number, highest first.
chromium_run --dump-dom "file://$work/page.html?sort=tape&order=descending" >"$work/dom.html"
grep -o '<td class="tape">[0-9]*</td>' "$work/dom.html" | sed 's/<[^>]*>//g' >"$work/order"
[[ $(head -1 "$work/order") == 062 && $(tail -1 "$work/order") == 001 ]] || fail "tape order"
sort -r "$work/order" | cmp -s - "$work/order" || fail "not in descending tape order"

# The filter: only the rows holding its text, and the count says so.
chromium_run --dump-dom "file://$work/page.html?filter=film%2011" >"$work/dom.html"
grep -qF '10 of 62 movies shown' "$work/dom.html" || fail "filter count: $(grep -o '[0-9]* of [0-9]* movies shown' "$work/dom.html")"
hidden=$(grep -o '<tr hidden=""><td' "$work/dom.html" | wc -l)
[[ $hidden == 52 ]] || fail "$hidden rows hidden by the filter, not 52"

# A text that runs over from one field into the next is in no movie.
chromium_run --dump-dom "file://$work/page.html?filter=1:30comedy" >"$work/dom2.html"
grep -qF '0 of 62 movies shown' "$work/dom2.html" || fail "a filter matched across two fields"

# Letters with or without accents are one letter to the filter.
chromium_run --dump-dom "file://$work/page.html?filter=CAFE%20UAN" >"$work/dom2.html"
grep -qF '1 of 62 movies shown' "$work/dom2.html" || fail "the filter minds accents"

# A caption, and each heading a button, the sorted one saying how.
grep -qF '<caption>The movies' "$work/dom.html" || fail "no caption"
buttons=$(grep -o '<th scope="col" data-key="[a-z_]*"[^>]*><button type="button">' "$work/dom.html" | wc -l)
[[ $buttons == 6 ]] || fail "$buttons headings are buttons, not 6"

# The policy names the page's own script by its hash, and no inline script
# besides: one put into the page does not run, while the page's own still
# sorts and filters.
policy=$(grep -o 'script-src [^"]*' "$work/page.html")
[[ $policy == "script-src 'sha256-"*"'" && $policy != *unsafe-inline* ]] || fail "policy: $policy"
sed 's|</body>|<script>document.title = "injected";</script></body>|' "$work/page.html" \
  >"$work/injected.html"
chromium_run --dump-dom "file://$work/injected.html?sort=tape&order=descending&filter=film%2011" \
  >"$work/dom2.html"
grep -q '<title>Movie catalogue</title>' "$work/dom2.html" || fail "an injected script ran"
grep -qF '10 of 62 movies shown' "$work/dom2.html" || fail "the page's script did not filter"
grep -o '<td class="tape">[0-9]*</td>' "$work/dom2.html" | sed 's/<[^>]*>//g' >"$work/order"
sort -r "$work/order" | cmp -s - "$work/order" || fail "the page's script did not sort"

# Empty and unreadable run times last, in both orders: 061's run time does not
# read, 062 has none.
for order in ascending descending; do
  chromium_run --dump-dom "file://$work/page.html?sort=run_time&order=$order" >"$work/dom2.html"
  last=$(grep -o '<td class="tape">[0-9]*</td>' "$work/dom2.html" | sed 's/<[^>]*>//g' | tail -2 |
    tr '\n' ' ')
  [[ $last == "061 062 " ]] || fail "run times $order: the last two are $last"
done

# A title keeps its blanks on the screen, as the collection holds it.
catalogue B 10 "001$(dashed "   Three blanks" 40)"
"$program" --export html B </dev/null >"$work/blanks.html" || fail "export of drive B"
cat >"$work/blanks-probe.html" <<'PROBE'
<!DOCTYPE html><html><body><iframe id="page" src="blanks.html"></iframe><script>
window.addEventListener('load', function () {
  var page = document.getElementById('page').contentDocument;
  var cell = page.getElementById('movies').tBodies[0].rows[0].cells[1];
  document.body.setAttribute('data-title', '[' + cell.innerText + ']');
});
</script></body></html>
PROBE
chromium_run --allow-file-access-from-files --virtual-time-budget=3000 \
  --dump-dom "file://$work/blanks-probe.html" | grep -o 'data-title="[^"]*"' >"$work/blanks"
grep -qF 'data-title="[   Three blanks]"' "$work/blanks" || fail "title shown as $(cat "$work/blanks")"

# The charts carry the figures of --stats --json: every group's count and share.
groups=$(python3 -c '
import json, sys
stats = json.load(open(sys.argv[1]))
for group in stats["categories"] + stats["ratings"]:
    print("%d (%r%%)" % (group["movies"], float(group["percent"])))
' "$work/stats.json")
[[ -n $groups ]] || fail "no groups in the JSON: $(cat "$work/stats.json")"
while read -r figure; do
  grep -qF ">$figure</text>" "$work/dom.html" || fail "the chart lacks $figure"
done <<<"$groups"
grep -qF '>20 (32.3%)</text>' "$work/dom.html" || fail "the chart of 20 of 62 movies"

# Light or dark as the reader's setting says: a probe page of the test's own
# frames the page and writes down the colours the browser gave it.
cat >"$work/probe.html" <<'PROBE'
<!DOCTYPE html><html><body><iframe id="page" src="page.html"></iframe><script>
window.addEventListener('load', function () {
  var page = document.getElementById('page').contentDocument;
  document.body.setAttribute('data-background', getComputedStyle(page.body).backgroundColor);
  document.body.setAttribute('data-bar', getComputedStyle(page.querySelector('svg.chart rect')).fill);
});
</script></body></html>
PROBE
for scheme in light dark; do
  dark=()
  [[ $scheme == light ]] || dark=(--force-dark-mode)
  chromium_run --allow-file-access-from-files "${dark[@]}" --virtual-time-budget=3000 \
    --dump-dom "file://$work/probe.html" | grep -o '<body[^>]*>' >"$work/$scheme"
done
grep -qF 'data-background="rgb(255, 255, 255)"' "$work/light" || fail "light: $(cat "$work/light")"
grep -qF 'data-background="rgb(21, 23, 26)"' "$work/dark" || fail "dark: $(cat "$work/dark")"
[[ $(grep -o 'data-bar="[^"]*"' "$work/light") != $(grep -o 'data-bar="[^"]*"' "$work/dark") ]] ||
  fail "the bars have one colour in light and dark"

# A picture of the page.
chromium_run --window-size=1000,1300 --screenshot="$work/page.png" "file://$work/page.html" \
  >/dev/null
[[ $(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "no PNG screenshot"

# Printed: every movie in the text of the pages, the heading row on every page
# of the table, no filter box.
chromium_run --no-pdf-header-footer --print-to-pdf="$work/page.pdf" "file://$work/page.html" \
  >/dev/null
pdftotext -layout "$work/page.pdf" "$work/page.txt";
for ((n = 101; n <= 160; n++)); do
  grep -q "Film $n" "$work/page.txt" || fail "Film $n is not in the printout"
done
grep -qF "<script>document.title=" "$work/page.txt" || fail "the hostile title is not printed as text"
grep -qF "Café ÜäÑ ░▒▓" "$work/page.txt" || fail "code page 437 letters are not printed"
! grep -q "Filter\|movies shown" "$work/page.txt" || fail "the controls were printed"
pages=$(($(tr -dc '\f' <"$work/page.txt" | wc -c)))
((pages >= 3)) || fail "only $pages pages"
# The first page holds the figures; each page of the table begins with its headings.
page=0
while IFS= read -r -d $'\f' text; do
  page=$((page + 1))
  grep -q "printed $(date +%Y-%m-%d)" <<<"$text" || fail "page $page does not say the day"
  if ((page == 1)); then
    # The table begins below the figures, not on a page of its own.
    grep -q "Tape *Title *Rating" <<<"$text" && grep -q "Film" <<<"$text" ||
      fail "the table does not begin on page 1"
    continue
  fi
  grep -q "Tape *Title *Rating *Run time *Category *On loan to" <<<"$text" ||
    fail "page $page has no heading row"
done <"$work/page.txt"
echo "ok: $rows rows, sorted, filtered, charts, light and dark, $pages printed pages"
