/*
 * Writes a movie collection as a single HTML page with its style and script inside. writeHtml
 * computes the statistics once, passes them to the charts and the list of figures, then writes the
 * table from the library itself. The C++ side and the script meet in the markup: the script finds
 * its elements by id and sorts by the data attributes that writeTable puts on headings and cells,
 * so a name changed on one side must change on the other. Helpers that build strings return plain
 * text, which is escaped once, where it is written out.
 */
#include "tools/export_html.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <vector>

#include "library/collection_stats.h"
#include "tools/movie_fields.h"
#include "tools/stats_report.h"

namespace marqueon {

namespace {

// The column headings of the table, in field order; the sort keys are the
// field names of the exports.
constexpr std::array<std::string_view, kFieldCount> kHeadings = {
    "Tape", "Title", "Rating", "Run time", "Category", "On loan to"};

// The rules take their colours from the variables in :root. The print block sets those variables
// again and must stay after the dark block: both selectors weigh the same, so the later one wins
// and a reader with a dark setting still prints dark text on white. Showing thead as a header
// group lets the headings repeat on each printed page.
constexpr std::string_view kStyle = R"(
:root { color-scheme: light dark; --bg: #ffffff; --fg: #1c1c1c; --muted: #5c5c5c;
  --line: #c8c8c8; --stripe: #f2f4f7; --bar: #3467a8; --head: #e4e9f0; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #15171a; --fg: #e6e6e6; --muted: #a8a8a8; --line: #3b3f45;
    --stripe: #1d2024; --bar: #74a7e8; --head: #262a30; }
}
body { background: var(--bg); color: var(--fg); font: 15px/1.4 system-ui, sans-serif;
  margin: 1.5em auto; max-width: 70em; padding: 0 1em; }
h1 { font-size: 1.6em; margin: 0 0 .2em; }
h2 { font-size: 1.1em; margin: 1em 0 .3em; }
.summary, .count { color: var(--muted); }
.charts { display: flex; flex-wrap: wrap; gap: 0 3em; }
svg.chart { max-width: 100%; height: auto; }
svg.chart text { fill: var(--fg); font-size: 13px; }
svg.chart rect { fill: var(--bar); }
dl.figures { display: grid; grid-template-columns: max-content auto; gap: .2em 1.2em; }
dl.figures dt { font-weight: 600; }
dl.figures dd { margin: 0; }
dl.figures ul { margin: .2em 0 0; padding-left: 1.2em; }
.controls { margin: 1.2em 0 .6em; display: flex; gap: 1em; align-items: baseline; }
.controls input { font: inherit; padding: .2em .4em; min-width: 18em; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; padding: .25em .6em; border-bottom: 1px solid var(--line);
  vertical-align: top; }
th { background: var(--head); cursor: pointer; user-select: none; white-space: nowrap; }
th[aria-sort="ascending"]::after { content: " \25B2"; }
th[aria-sort="descending"]::after { content: " \25BC"; }
tbody tr:nth-child(even) { background: var(--stripe); }
td.tape, td.time { font-variant-numeric: tabular-nums; white-space: nowrap; }
@media print {
  :root { --bg: #ffffff; --fg: #000000; --muted: #333333; --line: #999999;
    --stripe: #ffffff; --bar: #555555; --head: #ffffff; }
  body { margin: 0; max-width: none; font-size: 10pt; }
  .controls { display: none; }
  thead { display: table-header-group; }
  tr, .chart, dl.figures { break-inside: avoid; page-break-inside: avoid; }
  th { cursor: auto; }
  th::after { content: none !important; }
  section.stats { break-after: page; page-break-after: always; }
}
)";

// Clicking a heading sorts by its column (again: the other way round); the
// filter shows the rows holding its text in one of their fields (the fields
// joined by line ends, so that no text matches across two). The address's
// query does the same.
constexpr std::string_view kScript = R"(
(function () {
  var table = document.getElementById('movies'), body = table.tBodies[0];
  var heads = Array.prototype.slice.call(table.tHead.rows[0].cells);
  var rows = Array.prototype.slice.call(body.rows);
  var filter = document.getElementById('filter'), count = document.getElementById('shown');
  var collator = new Intl.Collator(undefined, {sensitivity: 'base', numeric: true});
  function key(row, i) {
    var cell = row.cells[i], type = heads[i].getAttribute('data-type');
    if (type === 'number') { var n = parseInt(cell.textContent, 10); return isNaN(n) ? Infinity : n; }
    if (type === 'minutes') { return cell.hasAttribute('data-minutes') ? +cell.getAttribute('data-minutes') : Infinity; }
    return cell.textContent;
  }
  function compare(a, b) {
    if (typeof a === 'number') return a === b ? 0 : (a < b ? -1 : 1);
    return collator.compare(a, b);
  }
  function sortBy(i) {
    var up = heads[i].getAttribute('aria-sort') !== 'ascending';
    heads.forEach(function (h) { h.removeAttribute('aria-sort'); });
    heads[i].setAttribute('aria-sort', up ? 'ascending' : 'descending');
    rows.sort(function (a, b) { var c = compare(key(a, i), key(b, i)); return up ? c : -c; });
    rows.forEach(function (row) { body.appendChild(row); });
  }
  var texts = new Map(rows.map(function (row) {
    return [row, Array.prototype.map.call(row.cells, function (c) { return c.textContent; }).join('\n').toLowerCase()];
  }));
  function applyFilter() {
    var wanted = filter.value.toLowerCase(), shown = 0;
    rows.forEach(function (row) {
      row.hidden = wanted !== '' && texts.get(row).indexOf(wanted) < 0;
      if (!row.hidden) shown++;
    });
    count.textContent = shown + ' of ' + rows.length + ' movies shown';
  }
  heads.forEach(function (h, i) {
    h.tabIndex = 0;
    h.addEventListener('click', function () { sortBy(i); });
    h.addEventListener('keydown', function (e) { if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); sortBy(i); } });
  });
  filter.addEventListener('input', applyFilter);
  var query = new URLSearchParams(location.search);
  if (query.has('filter')) filter.value = query.get('filter');
  applyFilter();
  heads.forEach(function (h) {
    if (h.getAttribute('data-key') !== query.get('sort')) return;
    h.click();
    if (query.get('order') === 'descending') h.click();
  });
})();
)";

// The result starts with a blank, so it can follow a tag name or another attribute directly. Only
// the value is escaped; the name is written as it is.
std::string attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + htmlEscaped(value) + "\"";
}

// A bar chart of the groups: the name, a bar as long as the group is to the
// largest, and the count with its share.
void writeChart(std::string_view heading, const std::vector<GroupCount>& groups, int movies,
                std::ostream& out) {
  // The longest bar ends at 120 + 340 = 460 and its count starts at 466, which leaves 134 of the
  // 600 units for the count and the share. A longer bar or a wider name column has to fit the same
  // 600.
  constexpr int kRowHeight = 24;
  constexpr int kBarStart = 120;
  constexpr int kBarWidth = 340;
  const int height = static_cast<int>(groups.size()) * kRowHeight + 4;
  // The first group is taken as the largest, so the groups must come in descending order of their
  // counts; a larger one further down would get a bar longer than kBarWidth. With no groups the 0
  // is never divided by, as the loop below does not run.
  const int largest = groups.empty() ? 0 : groups.front().movies;
  // The chart's title tells only "Categories" from the rest: another heading is described as
  // movies per rating, so a third chart needs its own case here.
  out << "<div class=\"chart\"><h2>" << htmlEscaped(heading) << "</h2>\n"
      << "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"600\""
      << " height=\"" << height << "\" viewBox=\"0 0 600 " << height << "\">"
      << "<title>Movies per " << htmlEscaped(heading == "Categories" ? "category" : "rating")
      << "</title>\n";
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GroupCount& group = groups[i];
    const int y = static_cast<int>(i) * kRowHeight;
    // Adding half of the divisor rounds to the nearest unit: 3 movies against a largest group of 7
    // give (1020 + 3) / 7 = 146. The minimum of 1 keeps a very small group visible.
    const int width = std::max(1, (group.movies * kBarWidth + largest / 2) / largest);
    // Both texts share the baseline y + 17. The bar covers y + 4 to y + 21, which leaves 7 units
    // before the next one.
    out << "<g class=\"bar\"><text x=\"0\" y=\"" << y + 17 << "\">"
        << htmlEscaped(groupName(group.name)) << "</text><rect x=\"" << kBarStart << "\" y=\""
        << y + 4 << "\" width=\"" << width << "\" height=\"17\"/><text x=\""
        << kBarStart + width + 6 << "\" y=\"" << y + 17 << "\">" << group.movies << " ("
        << percentText(group.movies, movies) << "%)</text></g>\n";
  }
  out << "</svg></div>\n";
}

// Escapes both the name and the value, so it takes plain text; markup passed as a value would show
// up as text on the page.
void writeFigure(std::string_view name, const std::string& value, std::ostream& out) {
  out << "<dt>" << htmlEscaped(name) << "</dt><dd>" << htmlEscaped(value) << "</dd>\n";
}

// The separator goes in only once the text holds something, so empty items at the front leave no
// separator behind: "3" and "7" with ", " give "3, 7", while "" and "7" give "7".
std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

// Returns plain text for the caller to escape. The key 12 with "tape number " before it, nothing
// after it and the movies "3" and "8" reads: tape number 12: movies 3, 8.
std::string duplicateText(const Duplicate& duplicate, std::string_view before,
                          std::string_view after) {
  return std::string(before) + duplicate.key + std::string(after) + ": movies " +
         joined(duplicateMovies(duplicate), ", ");
}

void writeFigures(const CollectionStats& stats, std::ostream& out) {
  out << "<dl class=\"figures\">\n";
  writeFigure("On loan", loansSummary(stats), out);
  writeFigure("Run times", runTimesSummary(stats) + "; " + runTimesNotRead(stats), out);
  // The free numbers are added only where there are gaps, so a list without any does not end in an
  // empty "free:".
  std::string tapes = tapeNumbersSummary(stats);
  if (!stats.gaps.empty()) tapes += "; free: " + joined(gapTexts(stats), ", ");
  writeFigure("Tape numbers", tapes, out);
  // Written by hand instead of through writeFigure, because this value may hold a nested list,
  // whose tags writeFigure would escape. The summary and each item are therefore escaped one by
  // one.
  out << "<dt>Duplicates</dt><dd>" << htmlEscaped(duplicatesSummary(stats));
  // The list is opened only when at least one of the two kinds has an entry, so no empty list is
  // written.
  if (!stats.duplicateTapeNumbers.empty() || !stats.duplicateTitles.empty()) {
    out << "<ul>\n";
    for (const Duplicate& d : stats.duplicateTapeNumbers) {
      out << "<li>" << htmlEscaped(duplicateText(d, "tape number ", "")) << "</li>\n";
    }
    for (const Duplicate& d : stats.duplicateTitles) {
      out << "<li>" << htmlEscaped(duplicateText(d, "title \"", "\"")) << "</li>\n";
    }
    out << "</ul>";
  }
  out << "</dd>\n";
  out << "</dl>\n";
}

void writeTable(const MovieLibrary& library, std::ostream& out) {
  out << "<table id=\"movies\">\n<thead><tr>";
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    out << "<th scope=\"col\"" << attribute("data-key", kFieldNames[i]);
    // The script compares a "number" column by its leading integer, a "minutes" column by the
    // data-minutes of its cells, and the others as text. The indexes 0 and 3 are the tape and the
    // run time in kHeadings; if the field order changes, they must change here and in the rows
    // below.
    if (i == 0) out << attribute("data-type", "number");
    if (i == 3) out << attribute("data-type", "minutes");
    out << ">" << htmlEscaped(kHeadings[i]) << "</th>";
  }
  out << "</tr></thead>\n<tbody>\n";
  // Positions run from 1 to totalCount() inclusive, so an empty library gives an empty table body.
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieFields fields = exportedFields(library.at(position));
    out << "<tr>";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      out << "<td";
      if (i == 0) out << " class=\"tape\"";
      if (i == 3) {
        out << " class=\"time\"";
        // A run time without a minutes value gets no attribute. The script then takes it as
        // infinite, which puts the row last in ascending order and first in descending order.
        if (const std::optional<int> minutes = runTimeMinutes(fields[i])) {
          out << attribute("data-minutes", std::to_string(*minutes));
        }
      }
      out << ">" << htmlEscaped(fields[i]) << "</td>";
    }
    out << "</tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

}  // namespace

// Works in one pass over the input, so the & of a reference just written is not escaped again: Q &
// A becomes Q &amp; A. Text that is already escaped would be escaped twice, so call it once per
// value. The bytes of a multi-byte UTF-8 character match no case and pass through unchanged.
std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void writeHtml(const MovieLibrary& library, std::ostream& out) {
  const CollectionStats stats = computeStats(library);
  // The policy blocks loading by default and admits only inline style and script. A style sheet,
  // image or font added as a separate file would not load until the policy names a source for it.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
      << "<title>Movie catalogue</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
      << "<header><h1>Movie catalogue</h1><p class=\"summary\">"
      << htmlEscaped(moviesSummary(stats)) << "</p></header>\n";
  // An empty collection gets no charts or figures, but the filter box and the table are still
  // written, since the script looks both up without checking that they exist.
  if (stats.movies > 0) {
    out << "<section class=\"stats\">\n<div class=\"charts\">\n";
    writeChart("Categories", stats.categories, stats.movies, out);
    writeChart("Ratings", stats.ratings, stats.movies, out);
    out << "</div>\n";
    writeFigures(stats, out);
    out << "</section>\n";
  }
  out << "<div class=\"controls\"><label>Filter <input id=\"filter\" type=\"search\" "
         "autocomplete=\"off\" placeholder=\"any text in any column\"></label> "
         "<span class=\"count\" id=\"shown\" aria-live=\"polite\"></span></div>\n";
  writeTable(library, out);
  // The script must come after the filter box and the table, because it runs as soon as it is
  // parsed and looks them up at once. It goes out unescaped, as the style does, since a browser
  // decodes no character references inside either element; neither text may therefore contain its
  // own closing tag.
  out << "<script>" << kScript << "</script>\n</body>\n</html>\n";
}

}  // namespace marqueon
