// The master list on the screen, through the main menu: option 4, then "1".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless.h"
#include "support/listing_scenario.h"
#include "support/screen_picture.h"

namespace marqueon::testing {
namespace {

const std::string kTildes(79, '~');
const std::string kBlankRow(80, ' ');

// A listing line as the screen shows it: the fields at their columns.
std::string screenLine(const std::string& record) {
  std::string line(80, ' ');
  line.replace(2, 3, record.substr(0, 3));      // tape number, columns 3-5
  line.replace(8, 40, record.substr(3, 40));    // title, 9-48
  line.replace(55, 4, record.substr(43, 4));    // rating, 56-59
  line.replace(61, 4, record.substr(47, 4));    // run time, 62-65
  line.replace(67, 12, record.substr(51, 12));  // category, 68-79
  return line;
}

// The rows of one screen, 1 to 25, as UTF-8.
using Rows = std::function<std::string(int)>;

Rows atKey(const ListingScenario& s, int key) {
  return [&s, key](int row) { return s.rowAtKey(key, row); };
}
Rows now(const ListingScenario& s) {
  return [&s](int row) { return s.row(row); };
}

// The page as it stands at a prompt: header, the records from row 4, the
// prompt on rows 23 and 24.
void expectPage(const Rows& rows, const std::vector<std::string>& records, int first, int last) {
  EXPECT_EQ(rows(1), kBlankRow);
  std::string header(80, ' ');
  for (const auto& [column, text] : std::vector<std::pair<int, std::string>>{
           {2, "Tape #"}, {25, "Movie Title"}, {54, "Rating"}, {61, "RunTm"}, {68, "Catagory"}}) {
    header.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  }
  EXPECT_EQ(rows(2), header);
  EXPECT_EQ(rows(3), kTildes + " ");
  int row = 4;
  for (int k = first; k <= last; ++k, ++row) {
    EXPECT_EQ(rows(row), cp437ToUtf8(screenLine(records[k - 1]))) << "record " << k;
  }
  for (; row <= 22; ++row) EXPECT_EQ(rows(row), kBlankRow) << "row " << row;
  EXPECT_EQ(rows(23),
            std::string(24, ' ') + "<<<<<<< Press any key >>>>>>>" + std::string(27, ' '));
  EXPECT_EQ(rows(24), std::string(32, ' ') + "* Q to Quit *" + std::string(35, ' '));
  EXPECT_EQ(rows(25), kBlankRow);
}

void expectMainMenu(const ListingScenario& s) {
  EXPECT_EQ(s.text(2, 29, 14), "Marqueon V3.20");
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
}

TEST(ListOnScreen, AnEmptyListShowsTheHeaderAndReturnsWithoutAPrompt) {
  ListingScenario s;
  s.givenCollection(50, {});
  s.terminal.type("41");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.keysTaken(), 2);  // no prompt took a key
  expectMainMenu(s);
  EXPECT_EQ(s.tones(), (std::vector<int>{2000, 2000, 2000}));
}

TEST(ListOnScreen, PagesHold18RecordsThen19WithAPromptAfterTheLast) {
  struct Case {
    int records;
    std::vector<std::pair<int, int>> pages;  // first and last record of each page
  };
  const Case cases[] = {
      {1, {{1, 1}}},
      {18, {{1, 18}}},
      {19, {{1, 18}, {19, 19}}},
      {37, {{1, 18}, {19, 37}}},
      {40, {{1, 18}, {19, 37}, {38, 40}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records");
    ListingScenario s;
    const auto records = numberedRecords(c.records);
    s.givenCollection(50, records);
    s.terminal.type("41");
    for (std::size_t page = 0; page < c.pages.size(); ++page) s.terminal.press(" ");
    EXPECT_EQ(s.run(), std::nullopt);
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      expectPage(atKey(s, 3 + static_cast<int>(page)), records, c.pages[page].first,
                 c.pages[page].second);
    }
    // One prompt a page, then the main menu takes the next key.
    EXPECT_EQ(s.keysTaken(), 2 + static_cast<int>(c.pages.size()));
    expectMainMenu(s);
    EXPECT_EQ(s.tones(), (std::vector<int>{2000, 2000, 2000}));
  }
}

// A record written by another hand may hold control codes: its line shows
// each as its glyph in the record's columns, and the next record follows on
// the next row.
TEST(ListOnScreen, ControlCodesInARecordShowAsGlyphsInItsColumns) {
  const auto pageOf = [](const std::string& record) {
    auto records = numberedRecords(3);
    records[1] = record;
    ListingScenario s;
    s.givenCollection(50, records);
    s.terminal.type("41");
    EXPECT_EQ(s.run(), std::nullopt);
    expectPage(now(s), records, 1, 3);
    EXPECT_TRUE(s.terminal.bells().empty());
    return s.screen();
  };
  EXPECT_EQ(pageOf(controlCodeRecord()),
            standInsReplaced(pageOf(withStandIns(controlCodeRecord()))));
}

TEST(ListOnScreen, QAtAPagePromptStopsTheListingAndEveryOtherKeyGoesOn) {
  const auto records = numberedRecords(40);
  for (const std::string key : {"q", "Q"}) {
    ListingScenario s;
    s.givenCollection(50, records);
    s.terminal.type("41");
    s.terminal.press(" ");
    s.terminal.press(key);  // at the second page's prompt
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.keysTaken(), 4) << key;
    expectMainMenu(s);
    EXPECT_EQ(s.tones(), (std::vector<int>{2000, 2000, 2000})) << key;
  }
  for (const std::string& key :
       std::vector<std::string>{keys::kEnter, keys::kEscape, keys::kF1, keys::kUp, "x", "5"}) {
    ListingScenario s;
    s.givenCollection(50, records);
    s.terminal.type("41");
    s.terminal.press(key);
    EXPECT_EQ(s.run(), std::nullopt);
    expectPage(now(s), records, 19, 37);
  }
}

TEST(ListOnScreen, TheKeyAtTheLastPromptEndsTheListingWhateverItIs) {
  for (const std::string key : {"Q", "x"}) {
    ListingScenario s;
    s.givenCollection(50, numberedRecords(3));
    s.terminal.type("41");
    s.terminal.press(key);
    s.terminal.press("Q");  // reaches the main menu, which ignores it
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.keysTaken(), 4);
    expectMainMenu(s);
  }
}

TEST(ListOnScreen, ShowsTheFieldsWithTheirFillInTheTitleScreenColours) {
  ListingScenario s;
  const std::vector<std::string> records = {
      recordOf("7", "Jaws: Part 2", "", "124", "Horror"),
      recordOf("123", std::string(40, 'T'), "PG13", "9999", "Science Fict"),
  };
  s.givenCollection(50, records);
  s.terminal.type("41");
  EXPECT_EQ(s.run("AC"), std::nullopt);
  EXPECT_EQ(s.row(4), screenLine(records[0]));
  EXPECT_EQ(s.text(4, 9, 12), "Jaws: Part 2");
  EXPECT_EQ(s.text(4, 21, 28), std::string(28, '-'));
  EXPECT_EQ(s.text(4, 56, 4), "----");
  EXPECT_EQ(s.text(4, 68, 12), "Horror------");
  EXPECT_EQ(s.row(5), "  123   " + std::string(40, 'T') + "       PG13  9999  Science Fict ");
  for (int column : {1, 3, 9, 56, 79, 80}) {
    EXPECT_EQ(s.attribute(4, column), makeAttribute(3, 1)) << column;
  }
}

}  // namespace
}  // namespace marqueon::testing
