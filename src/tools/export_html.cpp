/*
 * Works out the collection's figures once, then streams the page from top to bottom: head, charts,
 * figures, filter box, table, script. writeHtml sets that order and its helpers each write one
 * block straight to the stream. Text from the collection stays plain until it is written, where
 * htmlEscaped is applied once; joined and duplicateText therefore return plain text for their
 * callers to escape. The style and the script go in unescaped, being constants of the program.
 */
#include "tools/export_html.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "library/collection_stats.h"
#include "tools/catalogue_page_script.h"
#include "tools/movie_fields.h"
#include "tools/stats_report.h"

namespace marqueon {

namespace {

// The column headings of the table, in field order; the sort keys are the
// field names of the exports.
constexpr std::array<std::string_view, kFieldCount> kHeadings = {
    "Tape", "Title", "Rating", "Run time", "Category", "On loan to"};

// A raw string, so CSS escapes such as \25B2 reach the browser with their backslash. Colours are
// named only through the variables, so the dark scheme just reassigns them. The row tr.printed is
// hidden on screen and appears in print, where the controls disappear.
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
caption { text-align: left; font-weight: 600; padding: .3em 0; }
caption .hint { font-weight: normal; color: var(--muted); }
th { background: var(--head); white-space: nowrap; padding: 0; }
th button { font: inherit; font-weight: 600; color: inherit; background: none; border: 0;
  width: 100%; text-align: left; padding: .25em .6em; cursor: pointer; }
td { white-space: pre-wrap; }
tr.printed { display: none; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
tbody tr:nth-child(even) { background: var(--stripe); }
td.tape, td.time { font-variant-numeric: tabular-nums; white-space: pre; }
@media print {
  :root { --bg: #ffffff; --fg: #000000; --muted: #333333; --line: #999999;
    --stripe: #ffffff; --bar: #555555; --head: #ffffff; }
  body { margin: 0; max-width: none; font-size: 10pt; }
  .controls, caption .hint { display: none; }
  thead { display: table-header-group; }
  tr.printed { display: table-row; }
  tr.printed td { border: 0; padding: 0 0 .4em; text-align: right; color: var(--muted); }
  tr, .chart, dl.figures { break-inside: avoid; page-break-inside: avoid; }
  /* A control is not drawn again in the head row repeated on each page. */
  th button { display: contents; }
  th button::after { content: none !important; }
}
)";

// The page's security policy: its own style, and its own script by the
// script's hash, so that no other script runs, should markup ever slip into
// the page.
std::string securityPolicy() {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The policy wants Base64 of the hash's raw bytes, while the constant holds hex digits, so each
  // pair is first turned back into one byte: "3f" becomes 63. Encoding the hex text itself would
  // give a value that matches no script.
  const std::string_view hex = kCataloguePageScriptSha256;
  std::string digest;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    digest += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  // Base64 of the 32 bytes.
  std::string base64;
  // Three bytes make 24 bits, hence four digits. 32 bytes give ten full groups and one of two
  // bytes: 44 characters, the last of them "=".
  for (std::size_t i = 0; i < digest.size(); i += 3) {
    const std::size_t left = digest.size() - i;
    // The cast to an unsigned byte keeps a value of 80h or more from spreading its sign over the
    // higher bits where char is signed.
    std::uint32_t group = static_cast<std::uint8_t>(digest[i]) << 16;
    if (left > 1) group |= static_cast<std::uint8_t>(digest[i + 1]) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(digest[i + 2]);
    for (std::size_t k = 0; k < 4; ++k) {
      // A group of n bytes fills n + 1 digits: with two left, k = 0 to 2 take bits and k = 3 pads.
      // With three or more left nothing is padded.
      base64 += k <= left ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" + base64 + "'";
}

std::string attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + htmlEscaped(value) + "\"";
}

// A bar chart of the groups: the name, a bar as long as the group is to the
// largest, and the count with its share.
void writeChart(std::string_view heading, const std::vector<GroupCount>& groups, int movies,
                std::ostream& out) {
  constexpr int kRowHeight = 24;
  constexpr int kBarStart = 120;
  constexpr int kBarWidth = 340;
  const int height = static_cast<int>(groups.size()) * kRowHeight + 4;
  // The first group is taken as the largest, so the groups must come with the highest count first;
  // otherwise a bar would grow past kBarWidth. With no groups the 0 is never divided by, as the
  // loop below does not run.
  const int largest = groups.empty() ? 0 : groups.front().movies;
  out << "<div class=\"chart\"><h2>" << htmlEscaped(heading) << "</h2>\n"
      << "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"600\""
      << " height=\"" << height << "\" viewBox=\"0 0 600 " << height << "\">"
      << "<title>Movies per " << htmlEscaped(heading == "Categories" ? "category" : "rating")
      << "</title>\n";
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GroupCount& group = groups[i];
    const int y = static_cast<int>(i) * kRowHeight;
    // Adding half the divisor rounds to the nearest unit: 3 movies against a largest group of 8
    // give (1020 + 4) / 8 = 128. A group too small for one unit, such as 1 against 1000, still
    // gets a bar of width 1.
    const int width = std::max(1, (group.movies * kBarWidth + largest / 2) / largest);
    out << "<g class=\"bar\"><text x=\"0\" y=\"" << y + 17 << "\">"
        << htmlEscaped(groupName(group.name)) << "</text><rect x=\"" << kBarStart << "\" y=\""
        << y + 4 << "\" width=\"" << width << "\" height=\"17\"/><text x=\""
        << kBarStart + width + 6 << "\" y=\"" << y + 17 << "\">" << group.movies << " ("
        << percentText(group.movies, movies) << "%)</text></g>\n";
  }
  out << "</svg></div>\n";
}

void writeFigure(std::string_view name, const std::string& value, std::ostream& out) {
  out << "<dt>" << htmlEscaped(name) << "</dt><dd>" << htmlEscaped(value) << "</dd>\n";
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

// BEFORE and AFTER enclose the key, which lets titles stand in quotes and tape numbers without.
// The quotes are plain here and become references when the caller escapes the whole line.
std::string duplicateText(const Duplicate& duplicate, std::string_view before,
                          std::string_view after) {
  return std::string(before) + duplicate.key + std::string(after) + ": movies " +
         joined(duplicateMovies(duplicate), ", ");
}

void writeFigures(const CollectionStats& stats, std::ostream& out) {
  out << "<dl class=\"figures\">\n";
  writeFigure("On loan", loansSummary(stats), out);
  writeFigure("Run times", runTimesSummary(stats) + "; " + runTimesNotRead(stats), out);
  std::string tapes = tapeNumbersSummary(stats);
  if (!stats.gaps.empty()) tapes += "; free: " + joined(gapTexts(stats), ", ");
  writeFigure("Tape numbers", tapes, out);
  out << "<dt>Duplicates</dt><dd>" << htmlEscaped(duplicatesSummary(stats));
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
  // The caption says how to sort; printed, the head's first row gives the
  // day, on every page of the table.
  out << "<table id=\"movies\">\n<caption>The movies<span class=\"hint\">: choose a heading "
         "to sort by it, again for the other way round</span></caption>\n"
      << "<thead><tr class=\"printed\"><td colspan=\"" << kFieldCount
      << "\" id=\"printed\"></td></tr>\n<tr>";
  // Columns 0 and 3 are the tape and the run time, as in kHeadings. A change in the field order
  // must move these numbers both here and in the rows below.
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    out << "<th scope=\"col\"" << attribute("data-key", kFieldNames[i]);
    if (i == 0) out << attribute("data-type", "number");
    if (i == 3) out << attribute("data-type", "minutes");
    out << "><button type=\"button\">" << htmlEscaped(kHeadings[i]) << "</button></th>";
  }
  out << "</tr></thead>\n<tbody>\n";
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieFields fields = exportedFields(library.at(position));
    out << "<tr>";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      out << "<td";
      if (i == 0) out << " class=\"tape\"";
      if (i == 3) {
        out << " class=\"time\"";
        // A run time that does not read as minutes keeps its text in the cell but gets no
        // data-minutes attribute.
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

// One pass over the input, so the "&" of a reference just written is not escaped again; calling
// this twice on a text would turn "&" into "&amp;amp;". Bytes of multi-byte UTF-8 characters are
// all 80h or more, match no case and pass through unchanged.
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
  // The policy's meta element must come before the style and the script, since a policy given this
  // way does not govern what precedes it. Its value goes into a double-quoted attribute unescaped,
  // which works because it holds single quotes only.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<meta http-equiv=\"Content-Security-Policy\" content=\"" << securityPolicy() << "\">\n"
      << "<title>Movie catalogue</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
      << "<header><h1>Movie catalogue</h1><p class=\"summary\">"
      << htmlEscaped(moviesSummary(stats)) << "</p></header>\n";
  // An empty collection gets no charts or figures, but still the summary, the filter box and a
  // table with its headings and no rows.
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
  // The browser hashes everything between the script tags, so the constant must stand there byte
  // for byte: even an added line end would change the hash and the script would not run. Standing
  // last in the body, it finds the table and the filter box already parsed.
  out << "<script>" << kCataloguePageScript << "</script>\n</body>\n</html>\n";
}

}  // namespace marqueon
