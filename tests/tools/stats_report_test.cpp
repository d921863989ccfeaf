/*
 * Checks the statistics report in both its forms, text and JSON, and the bars drawn in the text.
 * Each report test builds a library from records, passes it through computeStats and one of the
 * two printers by way of textOf or jsonOf, and examines the string that comes back. The known
 * collection is checked in both forms, so a change to its records must be carried into both
 * expected reports. The tests share no state and can run in any order.
 */
#include "tools/stats_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "support/known_collection.h"

namespace marqueon {
namespace {

using testing::knownCollection;
using testing::libraryOf;
using testing::recordOf;

// The drive letter is an argument of the printer, not part of the library: the 'A' given here and
// the 'B' in jsonOf come back as "drive A" and "drive": "B" in the expected reports.
std::string textOf(const MovieLibrary& library) {
  std::ostringstream out;
  printStatsText(computeStats(library), 'A', out);
  return out.str();
}

std::string jsonOf(const MovieLibrary& library) {
  std::ostringstream out;
  printStatsJson(computeStats(library), 'B', out);
  return out.str();
}

// Counts the bytes that start a UTF-8 character. Continuation bytes have 10 as their top two bits
// and are skipped, so "█", which is three bytes long, counts once. The result equals the width on
// screen as long as each character takes one column.
int columnsOf(const std::string& line) {
  int count = 0;
  for (char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TEST(StatsReport, BarsInEighthsOfABlock) {
  const std::string full48 = [] {
    std::string bar;
    for (int i = 0; i < kStatsBarWidth; ++i) bar += "█";
    return bar;
  }();
  // A full bar is 48 blocks of 8 eighths, so a count gets 384 * count / largest eighths, rounded.
  // For 1 of 7 that is 55: six full blocks and one of seven eighths. For 1 of 1000 it is 0.38,
  // which would round away, but a count above zero keeps at least one eighth.
  struct Case {
    int count;
    int largest;
    std::string bar;
  } cases[] = {
      {10, 10, full48},  {0, 10, ""}, {1, 16, "███"},  // 24 eighths
      {1, 7, "██████▉"},                               // 54.9 eighths, rounded to 55
      {1, 96, "▌"},                                    // 4 eighths
      {1, 1000, "▏"},                                  // under one eighth: still shown
      {3, 128, "█▏"},                                  // 9 eighths
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statsBar(c.count, c.largest), c.bar) << c.count << " of " << c.largest;
  }
}

TEST(StatsReport, TheTextOfAKnownCollection) {
  // Bars are scaled to the largest group of their section, not to the whole collection: 3 of 3
  // fills 48 blocks and 1 of 3 gets 16, while the shares beside them, 42.9% and 14.3%, are of 7
  // movies.
  const std::string bar48 = statsBar(1, 1);
  const std::string bar16 = statsBar(1, 3);
  // The figures hang together: tape numbers 1, 2, 5 and 9 are in use, which leaves 3-4 and 6-8
  // free, and 9 is there twice. The four run times that read add up to 352 minutes, or 5:52, and
  // 352 / 4 = 88 is the mean of 1:28. Titles are matched without regard to case and shown in the
  // first movie's spelling.
  EXPECT_EQ(textOf(libraryOf(knownCollection())),
            "drive A: 7 movies, capacity 50 (14.0% used)\n"
            "\n"
            "Categories     movies  share\n"
            "  Drama             3  42.9%  " +
                bar48 +
                "\n"
                "  Horror            3  42.9%  " +
                bar48 +
                "\n"
                "  (none)            1  14.3%  " +
                bar16 +
                "\n"
                "\n"
                "Ratings        movies  share\n"
                "  PG                3  42.9%  " +
                bar48 +
                "\n"
                "  R                 3  42.9%  " +
                bar48 +
                "\n"
                "  (none)            1  14.3%  " +
                bar16 +
                "\n"
                "\n"
                "On loan        3 movies, to 2 people\n"
                "Run times      4 read: 5:52 in all, mean 1:28 (hours:minutes)\n"
                "               2 unreadable, 1 not given\n"
                "Tape numbers   4 used, highest 9, 5 free below it, 2 not a number\n"
                "               free: 3-4, 6-8\n"
                "Duplicates     1 tape number, 1 title\n"
                "  tape number 009: movies 4 (JAWS), 5 (Café)\n"
                "  title \"Jaws\": movies 1 (001), 4 (009)\n");
}

TEST(StatsReport, AnEmptyCollectionIsOneLine) {
  // With no movies the text leaves its sections out, but the JSON keeps their keys, with zeros and
  // empty arrays. The mean of no run times is 0, so the division by the number read must be
  // guarded.
  EXPECT_EQ(textOf(libraryOf({}, 500)), "drive A: 0 movies, capacity 500 (0.0% used)\n");
  EXPECT_EQ(nlohmann::json::parse(jsonOf(libraryOf({}, 500))), nlohmann::json::parse(R"({
    "drive": "B", "movies": 0, "capacity": 500, "categories": [], "ratings": [],
    "on_loan": {"movies": 0, "borrowers": 0},
    "run_times": {"read": 0, "unreadable": 0, "not_given": 0, "total_minutes": 0,
                  "mean_minutes": 0},
    "tape_numbers": {"used": 0, "highest": 0, "free": 0, "not_numbers": 0, "gaps": []},
    "duplicates": {"tape_numbers": [], "titles": []}
  })"));
}

TEST(StatsReport, TheJsonOfAKnownCollection) {
  const std::string json = jsonOf(libraryOf(knownCollection()));
  // Parsing drops white space and the order of keys, so the layout is checked on the raw text
  // first. The comparison of parsed values below still depends on the order within arrays.
  EXPECT_TRUE(json.starts_with("{\n  \"drive\": \"B\",\n  \"movies\": 7,\n")) << json;
  EXPECT_TRUE(json.ends_with("}\n")) << json;
  EXPECT_EQ(nlohmann::json::parse(json), nlohmann::json::parse(R"({
    "drive": "B", "movies": 7, "capacity": 50,
    "categories": [{"name": "Drama", "movies": 3, "percent": 42.9},
                   {"name": "Horror", "movies": 3, "percent": 42.9},
                   {"name": "", "movies": 1, "percent": 14.3}],
    "ratings": [{"name": "PG", "movies": 3, "percent": 42.9},
                {"name": "R", "movies": 3, "percent": 42.9},
                {"name": "", "movies": 1, "percent": 14.3}],
    "on_loan": {"movies": 3, "borrowers": 2},
    "run_times": {"read": 4, "unreadable": 2, "not_given": 1, "total_minutes": 352,
                  "mean_minutes": 88},
    "tape_numbers": {"used": 4, "highest": 9, "free": 5, "not_numbers": 2,
                     "gaps": [[3, 4], [6, 8]]},
    "duplicates": {
      "tape_numbers": [{"tape": "009", "movies": [{"position": 4, "title": "JAWS"},
                                                  {"position": 5, "title": "Café"}]}],
      "titles": [{"title": "Jaws", "movies": [{"position": 1, "tape": "001"},
                                              {"position": 4, "tape": "009"}]}]
    }
  })"));
}

TEST(StatsReport, JsonStringsAreEscaped) {
  // A quote and a backslash in a category; code page 437 glyphs stay as UTF-8.
  const std::string json =
      jsonOf(libraryOf({recordOf("1", "a", "", "", "say \"hi\"\\"), recordOf("2", "b", "\x01")}));
  // The raw text is searched because a parser would accept the glyph as an escape too; the bytes
  // themselves show that it was written as UTF-8.
  EXPECT_NE(json.find(R"("name": "say \"hi\"\\")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("name": "☺")"), std::string::npos) << json;
  const nlohmann::json report = nlohmann::json::parse(json);
  // Both groups have one movie, and in such a tie the empty name comes first. In the known
  // collection it comes last because its group is smaller.
  EXPECT_EQ(report.at("categories"), nlohmann::json::parse(R"([
    {"name": "", "movies": 1, "percent": 50.0},
    {"name": "say \"hi\"\\", "movies": 1, "percent": 50.0}])"));
  EXPECT_EQ(report.at("ratings"), nlohmann::json::parse(R"([
    {"name": "", "movies": 1, "percent": 50.0},
    {"name": "☺", "movies": 1, "percent": 50.0}])"));
}

TEST(StatsReport, EveryLineFitsEightyColumns) {
  // Forty-character titles, each on six movies, twelve-character categories
  // of wide glyphs, and a free tape number after every used one.
  std::vector<std::string> records;
  // This gives 50 titles with six movies each, ten categories of thirty, and the odd tape numbers
  // 1 to 599. The free numbers are then the even ones from 2 to 598, 299 gaps of one number that
  // cannot be joined into ranges.
  for (int n = 0; n < 300; ++n) {
    const std::string title = "Title " + std::to_string(n % 50) + std::string(31, 'x');
    records.push_back(recordOf(std::to_string(2 * n + 1), title, "NC17", "1:30",
                               std::string(11, '\xB2') + std::to_string(n % 10), "Somebody"));
  }
  const std::string text = textOf(libraryOf(records, 999));
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_LE(columnsOf(line), 80) << line;
  }
  // Without a lower bound, an empty report would pass the loop above.
  EXPECT_GT(count, 100);
  EXPECT_NE(text.find("               free: 2, 4, 6, 8,"), std::string::npos);
  // 598 is the last free number below the highest, 599. Standing right before the next section, it
  // shows that the list runs to its end and is not cut short.
  EXPECT_NE(text.find("598\nDuplicates"), std::string::npos) << text;
  EXPECT_NE(text.find(",\n                     "), std::string::npos)
      << "the gaps were not wrapped";
  EXPECT_NE(text.find("\n    "), std::string::npos) << "no duplicate line was wrapped";
}

}  // namespace
}  // namespace marqueon
