#include "tools/export_html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "library/collection_stats.h"
#include "platform/code_page_437.h"
#include "support/known_collection.h"
#include "tools/stats_report.h"

namespace marqueon {
namespace {

using testing::knownCollection;
using testing::libraryOf;
using testing::recordOf;

std::string pageOf(const MovieLibrary& library) {
  std::ostringstream out;
  writeHtml(library, out);
  return out.str();
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ExportHtml, EveryFieldIsEscapedAsText) {
  EXPECT_EQ(htmlEscaped(R"(<a href="x">Tom & Jerry's</a>)"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;");
  // The fields hold markup that would end a cell, a chart or an attribute if it were copied
  // unescaped. The category goes into the table and into a chart label, so both places need the
  // escaping.
  const std::string page = pageOf(libraryOf({
      recordOf("1", "<script>alert(1)</script>", "\"><b", "", "</svg>", "a&b"),
      recordOf("2", "<!-- x", "'", "", "<img src=x>"),
  }));
  // The page's own script is the only one; no markup of a field survives.
  EXPECT_EQ(occurrences(page, "<script"), 1u);
  EXPECT_TRUE(contains(page, "<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"));
  EXPECT_TRUE(contains(page, "<td>&quot;&gt;&lt;b</td>"));
  EXPECT_TRUE(contains(page, "<td>a&amp;b</td>"));
  EXPECT_TRUE(contains(page, "<td>&lt;!-- x</td>"));
  EXPECT_FALSE(contains(page, "<img"));
  EXPECT_FALSE(contains(page, "<!--"));
  EXPECT_EQ(occurrences(page, "</svg>"), 2u);  // the two charts' own ends
  // In the charts' labels too.
  EXPECT_TRUE(contains(page, ">&lt;/svg&gt;</text>"));
  EXPECT_TRUE(contains(page, ">&lt;img src=x&gt;</text>"));
}

TEST(ExportHtml, EveryCodePage437CharacterIsUtf8) {
  // Bytes 1 to 255 over eight titles of 32 (a record in memory may hold any).
  std::vector<std::string> records;
  // The first title starts at byte 1, because 0 is left out, and has 31 characters; the other
  // seven have 32, which makes 255.
  for (int first = 0; first < 256; first += 32) {
    std::string title;
    for (int byte = std::max(first, 1); byte < first + 32; ++byte) {
      title += static_cast<char>(byte);
    }
    records.push_back(recordOf(std::to_string(records.size() + 1), title));
  }
  const std::string page = pageOf(libraryOf(records));
  for (const std::string& record : records) {
    std::string text = cp437ToUtf8(record.substr(3, 40));
    // The record pads its title with '-', which the page leaves out. The cut removes nothing of
    // the title itself, as no title here ends in '-'.
    text.erase(text.find_last_not_of('-') + 1);  // the fill after the title
    EXPECT_TRUE(contains(page, "<td>" + htmlEscaped(text) + "</td>")) << text;
  }
  EXPECT_TRUE(contains(page, "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"));
  EXPECT_TRUE(contains(page, "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"));
  EXPECT_TRUE(contains(page, "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"));
  EXPECT_TRUE(contains(page, "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"));
  // No control character reaches the page but its own line ends.
  for (char c : page) {
    // The cast matters where char is signed: the bytes of UTF-8 letters would be negative there
    // and pass for control characters.
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << int(c);
  }
}

TEST(ExportHtml, ThePageNeedsNothingFromOutside) {
  const std::string page = pageOf(libraryOf(knownCollection()));
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">"));
  // The page's own script runs by its hash (SHA-256, 44 characters of
  // base64), and no other: markup that slipped into the page would not run.
  const std::string policy =
      "content=\"default-src 'none'; style-src 'unsafe-inline'; "
      "script-src 'sha256-";
  ASSERT_TRUE(contains(page, policy));
  const std::string hash = page.substr(page.find(policy) + policy.size(), 46);
  EXPECT_EQ(hash.substr(43), "='\"") << hash;
  EXPECT_EQ(
      hash.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
      43u)
      << hash;
  EXPECT_EQ(occurrences(page, "unsafe-inline"), 1u);  // the style's
  for (const char* reference : {"src=", "href=", "url(", "@import", "//"}) {
    // The charts' namespace name is the one address, and it is never fetched.
    std::string rest = page;
    const std::string ns = "xmlns=\"http://www.w3.org/2000/svg\"";
    for (auto at = rest.find(ns); at != std::string::npos; at = rest.find(ns))
      rest.erase(at, ns.size());
    EXPECT_FALSE(contains(rest, reference)) << reference;
  }
  EXPECT_TRUE(contains(page, "@media (prefers-color-scheme: dark)"));
  EXPECT_TRUE(contains(page, "@media print"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
}

TEST(ExportHtml, TheTableAndTheFiguresOfTheStatistics) {
  const MovieLibrary library = libraryOf(knownCollection());
  const std::string page = pageOf(library);
  // Rows are counted by the bare "<tr>", so an attribute on a row's tag would change this count.
  EXPECT_EQ(occurrences(page, "<tr>"), 8u);  // the heading row and seven movies
  EXPECT_TRUE(contains(page,
                       "<tr><td class=\"tape\">001</td><td>Jaws</td><td>PG</td>"
                       "<td class=\"time\" data-minutes=\"124\">2:04</td><td>Horror</td>"
                       "<td>Mary</td></tr>"));
  // An unreadable run time has no minutes to sort by.
  EXPECT_TRUE(contains(page, "<td class=\"time\">1:3</td>"));
  EXPECT_TRUE(contains(page, "<th scope=\"col\" data-key=\"run_time\" data-type=\"minutes\">"));

  // The same figures as --stats, from the same computation.
  const CollectionStats stats = computeStats(library);
  EXPECT_TRUE(contains(page, "<p class=\"summary\">" + moviesSummary(stats) + "</p>"));
  for (const auto* groups : {&stats.categories, &stats.ratings}) {
    for (const GroupCount& group : *groups) {
      const std::string label = ">" + groupName(group.name) + "</text>";
      const std::string figure = ">" + std::to_string(group.movies) + " (" +
                                 percentText(group.movies, stats.movies) + "%)</text>";
      EXPECT_TRUE(contains(page, label + "<rect")) << label;
      EXPECT_TRUE(contains(page, figure)) << figure;
    }
  }
  EXPECT_TRUE(contains(page, "<dd>3 movies, to 2 people</dd>"));
  // The parts add up: 4 read, 2 unreadable and 1 not given are the seven movies, and 5:52 is 352
  // minutes, a mean of 88 or 1:28.
  EXPECT_TRUE(contains(page,
                       "<dd>4 read: 5:52 in all, mean 1:28 (hours:minutes); "
                       "2 unreadable, 1 not given</dd>"));
  // Four different numbers up to 9 are used, so five are free: 3, 4, 6, 7 and 8. Movies 4 and 5
  // share 009, which counts once.
  EXPECT_TRUE(contains(page,
                       "<dd>4 used, highest 9, 5 free below it, 2 not a number; "
                       "free: 3-4, 6-8</dd>"));
  EXPECT_TRUE(contains(page, "<li>tape number 009: movies 4 (JAWS), 5 (Café)</li>"));
  EXPECT_TRUE(contains(page, "<li>title &quot;Jaws&quot;: movies 1 (001), 4 (009)</li>"));
  // The largest group's bar is the full width, the others in proportion.
  EXPECT_TRUE(contains(page, ">Drama</text><rect x=\"120\" y=\"4\" width=\"340\""));
  // The width is 340 / 3 = 113.3 without its fraction, for a group a third as large as Drama.
  EXPECT_TRUE(contains(page, ">(none)</text><rect x=\"120\" y=\"52\" width=\"113\""));
}

// With no movies the share used must still be a number, 0.0%. The heading row and the filter stay,
// while the charts are left out.
TEST(ExportHtml, AnEmptyCollectionIsAPageWithoutRows) {
  const std::string page = pageOf(libraryOf({}, 200));
  EXPECT_TRUE(contains(page, "0 movies, capacity 200 (0.0% used)"));
  EXPECT_EQ(occurrences(page, "<tr>"), 1u);
  EXPECT_FALSE(contains(page, "<svg"));
  EXPECT_TRUE(contains(page, "id=\"filter\""));
}

}  // namespace
}  // namespace marqueon
