#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "commands/sort_library.h"
#include "platform/code_page_437.h"
#include "platform/text_screen.h"
#include "support/headless.h"
#include "support/scenario.h"

namespace marqueon {

namespace {

using testing::collectionFile;
using testing::recordOf;
using testing::Scenario;

const std::vector<std::string> kFiveMovies = {
    recordOf("002", "Alpha"), recordOf("001", "Bravo"), recordOf("002", "Charlie"),
    recordOf("001", "Delta"), recordOf("002", "Echo"),
};

std::vector<std::string> inOrder(const std::vector<std::string>& records,
                                 const std::vector<int>& positions) {
  std::vector<std::string> result;
  for (int position : positions) result.push_back(records[static_cast<std::size_t>(position - 1)]);
  return result;
}

// What the same program shows and plays when it starts and waits at the main
// menu with no key pressed: the part of every scenario that is not the sort's.
struct StartOnly {
  explicit StartOnly(const std::vector<std::string>& records, std::string_view tail = "A") {
    Scenario s;
    s.givenCollection(50, records);
    s.run(tail);
    tones = s.tones();
    screen = s.screen();
  }
  std::vector<int> tones;
  TextScreen screen;
};

std::vector<int> followedBy(std::vector<int> tones, const std::vector<int>& more) {
  tones.insert(tones.end(), more.begin(), more.end());
  return tones;
}

// Dates MOVIES.TPK far back, so that any rewrite shows in its time stamp.
std::filesystem::file_time_type backdate(const Scenario& s) {
  const auto path = s.drive() / "MOVIES.TPK";
  const auto old = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 365);
  std::filesystem::last_write_time(path, old);
  return old;
}

// The save's tones: 2000 before and after writing, 2500 after the title screen.
const std::vector<int> kSaveTones = {2000, 2000, 2500};

TEST(SortCommand, SortsByTapeNumberOrTitleAndSavesTheNewOrder) {
  struct Case {
    std::string key;
    std::vector<int> order;  // positions of kFiveMovies in the saved file
  };
  const std::vector<Case> cases = {
      {"1", {4, 2, 1, 3, 5}},  // Delta, Bravo, Alpha, Charlie, Echo
      {"2", {1, 2, 3, 4, 5}},  // by title
  };
  const StartOnly start(kFiveMovies);
  for (const Case& c : cases) {
    Scenario s;
    s.givenCollection(50, kFiveMovies);
    s.terminal.type("3" + c.key);
    EXPECT_EQ(s.run("A"), std::nullopt) << c.key;
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(inOrder(kFiveMovies, c.order))) << c.key;
    // 2000 as the command starts, 2000 as the sort starts, then the save's.
    EXPECT_EQ(s.tones(), followedBy(start.tones, followedBy({2000, 2000}, kSaveTones))) << c.key;
    // Back at the main menu: the title screen with the status line.
    EXPECT_EQ(s.text(12, 26, 26), " 3. Sort the Movie Library") << c.key;
    EXPECT_EQ(s.text(25, 1, 14), "<S>ound is On ") << c.key;
    EXPECT_EQ(s.program().library.totalCount(), 5) << c.key;
  }
}

TEST(SortCommand, LaterSortsInOneRunContinueTheDraws) {
  // By tape number, by title, by tape number again: the third sort draws
  // where the first two stopped, so the records of equal tape numbers end
  // up in another order than after the first sort.
  Scenario s;
  s.givenCollection(50, kFiveMovies);
  s.terminal.type(
      "31"
      "32"
      "31");
  EXPECT_EQ(s.run("A"), std::nullopt);
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(inOrder(kFiveMovies, {4, 2, 3, 5, 1})));
}

TEST(SortCommand, EmptyAndOneRecordCollectionsAreStillSaved) {
  for (const auto& records :
       {std::vector<std::string>{}, std::vector<std::string>{recordOf("1", "Solo")}}) {
    Scenario s;
    s.givenCollection(50, records);
    const auto old = backdate(s);
    const StartOnly start(records);
    s.terminal.type("31");
    EXPECT_EQ(s.run("A"), std::nullopt);
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(records)) << records.size();
    EXPECT_NE(std::filesystem::last_write_time(s.drive() / "MOVIES.TPK"), old) << records.size();
    EXPECT_EQ(s.tones(), followedBy(start.tones, followedBy({2000, 2000}, kSaveTones)));
    EXPECT_EQ(s.program().sort.randomState, 327680u) << "nothing drawn for " << records.size();
  }
}

TEST(SortCommand, EnterLeavesWithoutSortingOrSaving) {
  const StartOnly start(kFiveMovies);
  Scenario s;
  s.givenCollection(50, kFiveMovies);
  const auto old = backdate(s);
  s.terminal.type("3");
  s.terminal.press(keys::kEnter);
  EXPECT_EQ(s.run("A"), std::nullopt);
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(kFiveMovies));
  EXPECT_EQ(std::filesystem::last_write_time(s.drive() / "MOVIES.TPK"), old);
  EXPECT_EQ(s.tones(), followedBy(start.tones, {2000, 2000}));
  // The title screen again, exactly as at start.
  EXPECT_EQ(s.screen(), start.screen);
  EXPECT_EQ(s.program().sort.randomState, 327680u);
}

TEST(SortCommand, OtherKeysAreIgnoredAndTheMenuKeepsWaiting) {
  const std::vector<std::string> ignored = {
      "3", keys::kEscape, "0", "x", " ", keys::kF1, keys::kUp, "\n", keys::extended(120)};  // Alt+1
  Scenario atMenu;
  atMenu.givenCollection(50, kFiveMovies);
  atMenu.terminal.type("3");
  atMenu.run("AC");

  Scenario s;
  s.givenCollection(50, kFiveMovies);
  const auto old = backdate(s);
  s.terminal.type("3");
  for (const auto& key : ignored) s.terminal.press(key);
  EXPECT_EQ(s.run("AC"), std::nullopt);
  EXPECT_EQ(s.screen(), atMenu.screen()) << "the menu as it was first drawn";
  EXPECT_EQ(s.tones(), atMenu.tones()) << "no tone for an ignored key";
  EXPECT_EQ(std::filesystem::last_write_time(s.drive() / "MOVIES.TPK"), old);

  // After the ignored keys the menu still takes its choice.
  Scenario chosen;
  chosen.givenCollection(50, kFiveMovies);
  chosen.terminal.type("3");
  for (const auto& key : ignored) chosen.terminal.press(key);
  chosen.terminal.type("1");
  EXPECT_EQ(chosen.run("AC"), std::nullopt);
  EXPECT_EQ(chosen.file("MOVIES.TPK"), collectionFile(inOrder(kFiveMovies, {4, 2, 1, 3, 5})));
}

// The cells of one box row: glyphs as UTF-8 and every cell's attribute.
void expectBoxRow(const TextScreen& screen, int row, int column, const std::string& glyphs,
                  int length, std::uint8_t attribute, const std::string& what) {
  std::string bytes;
  for (int c = column; c < column + length; ++c) {
    bytes += static_cast<char>(screen.at(row, c).character);
    EXPECT_EQ(screen.at(row, c).attribute, attribute) << what << " row " << row << " col " << c;
  }
  EXPECT_EQ(cp437ToUtf8(bytes), glyphs) << what << " row " << row;
}

TEST(SortCommand, MenuBoxOverTheMainMenuInTheBoxColours) {
  struct Case {
    std::string tail;
    std::uint8_t attribute;
  };
  for (const Case& c : {Case{"AC", makeAttribute(14, 4)}, Case{"A", makeAttribute(7, 0)}}) {
    Scenario s;
    s.givenCollection(50, kFiveMovies);
    s.terminal.type("3");
    EXPECT_EQ(s.run(c.tail), std::nullopt);
    const TextScreen& screen = s.screen();
    const std::string& what = c.tail;
    expectBoxRow(screen, 8, 27, "╔[Sort Movies]════════════════╗", 31, c.attribute, what);
    expectBoxRow(screen, 9, 27, "║              by....         ║", 31, c.attribute, what);
    expectBoxRow(screen, 10, 27, "║      1.  Tape Number        ║", 31, c.attribute, what);
    expectBoxRow(screen, 11, 27, "║                             ║", 31, c.attribute, what);
    expectBoxRow(screen, 12, 27, "║      2.  Movie Title        ║", 31, c.attribute, what);
    expectBoxRow(screen, 13, 27, "╚═════════════════════════════╝", 31, c.attribute, what);
    // Around it the main menu stays: its title border and the prompt below.
    EXPECT_EQ(s.text(6, 25, 11), "[Main Menu]") << what;
    EXPECT_EQ(s.text(19, 35, 11), "Select One:") << what;
  }
}

TEST(SortCommand, StandbyBoxNamesTheChosenKey) {
  struct Case {
    std::string key;
    std::string line;
  };
  for (const Case& c :
       {Case{"1", "Standby... Sorting by Tape # "}, Case{"2", "Standby... Sorting by Title  "}}) {
    Scenario s;
    Program program(*s.platform);
    program.session.colours = kColourScheme;
    showSortingBox(program.session, c.key);
    const TextScreen& screen = program.session.console.screen();
    const std::uint8_t box = makeAttribute(14, 4);
    expectBoxRow(screen, 8, 27, "╔═════════════════════════════╗", 31, box, c.key);
    expectBoxRow(screen, 9, 27, "║" + c.line + "║", 31, box, c.key);
    expectBoxRow(screen, 10, 27, "╚═════════════════════════════╝", 31, box, c.key);
    // The shadow: two cells left of the inside row, a band below the frame.
    EXPECT_EQ(screen.at(9, 25).attribute, makeAttribute(14, 0)) << c.key;
    EXPECT_EQ(screen.at(11, 55).attribute, makeAttribute(14, 0)) << c.key;
  }
}

}  // namespace
}  // namespace marqueon
