// The first run on an empty data drive: the capacity question, then both
// files, then the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/error_recovery.h"
#include "app/program.h"
#include "support/headless.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

// The text is 63 characters long with its trailing blank, so a question printed from column 1
// leaves the cursor in column 64.
const std::string kQuestion = "How many Movie Titles do you expect to enter (50 - 999 Max.):? ";

// Pads to the full width, so comparing a row also proves that nothing follows the text. The text
// must not exceed 80 characters: the subtraction is unsigned and would wrap round to a huge count.
std::string line(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// 40 and 1000 are valid numbers for the prompt, and it is the range that refuses them. Each
// refusal sounds a tone and wipes the screen, so the question stands on row 12 again.
TEST(FirstRun, AsksAtRowTwelveAndRefusesACapacityOutOfRangeOnAClearedScreen) {
  Scenario s;
  s.terminal.typeLine("40");
  s.terminal.typeLine("1000");
  s.terminal.type("12");  // the third answer is still being typed
  EXPECT_EQ(s.run("AC"), std::nullopt);
  for (int row = 1; row <= 25; ++row) {
    if (row == 12) continue;
    EXPECT_EQ(s.row(row), std::string(80, ' ')) << "row " << row;
  }
  EXPECT_EQ(s.row(12), line("    " + kQuestion + "12"));
  EXPECT_EQ(s.attribute(12, 5), makeAttribute(3, 1));
  EXPECT_EQ(s.attribute(1, 1), makeAttribute(3, 1));
  EXPECT_EQ(s.tones(), (std::vector<int>{500, 500}));
  EXPECT_EQ(s.sound.tones()[0].length, s.sound.tones()[1].length);
  EXPECT_FALSE(std::filesystem::exists(s.drive() / "MTOT.MAX"));
  EXPECT_FALSE(std::filesystem::exists(s.drive() / "MOVIES.TPK"));
}

// Here the prompt itself refuses and nothing is cleared: each retry moves down and starts at
// column 1, without the four blanks of the first question. 70000 takes one row more because
// Overflow comes before the usual line.
TEST(FirstRun, ThePromptAsksAgainBelowForAnythingButOneNumber) {
  Scenario s;
  s.terminal.typeLine("abc");
  s.terminal.typeLine("5,5");
  s.terminal.typeLine("70000");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.row(12), line("    " + kQuestion + "abc"));
  EXPECT_EQ(s.row(13), line("Redo from start"));
  EXPECT_EQ(s.row(14), line(kQuestion + "5,5"));
  EXPECT_EQ(s.row(15), line("Redo from start"));
  EXPECT_EQ(s.row(16), line(kQuestion + "70000"));
  EXPECT_EQ(s.row(17), line("Overflow"));
  EXPECT_EQ(s.row(18), line("Redo from start"));
  EXPECT_EQ(s.row(19), line(kQuestion));
  EXPECT_EQ(s.program().session.console.cursorRow(), 19);
  EXPECT_EQ(s.program().session.console.cursorColumn(), 64);
  EXPECT_TRUE(s.tones().empty());  // the prompt's refusals are silent
  EXPECT_FALSE(std::filesystem::exists(s.drive() / "MTOT.MAX"));
}

// 40 is refused by the range with a tone, abc by the prompt in silence, and 499.5 is rounded to
// 500 before it is stored. The 500 among the tones is therefore the refusal of 40.
TEST(FirstRun, AnAcceptedCapacityCreatesBothFilesAndOpensTheMainMenu) {
  Scenario s;
  s.terminal.typeLine("40");
  s.terminal.typeLine("abc");
  s.terminal.typeLine("499.5");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.file("MTOT.MAX"), " 500 \r\n");
  EXPECT_EQ(s.file("MOVIES.TPK"), " 0 \r\n");
  EXPECT_EQ(s.program().library.capacity, 500);
  EXPECT_EQ(s.program().library.totalCount(), 0);
  EXPECT_EQ(s.text(2, 29, 14), "Marqueon V3.20");
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
  EXPECT_EQ(s.row(25), line("<S>ound is On                   Data Drive is A:"));
  EXPECT_EQ(s.tones(), (std::vector<int>{500, 3000}));
  EXPECT_EQ(s.program().step, StartupStep::none);

  // The next start reads what the first wrote and asks nothing.
  s.clearTones();
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.program().library.capacity, 500);
  EXPECT_EQ(s.tones(), (std::vector<int>{3000}));
}

TEST(FirstRun, TheQuestionTakesAPointAloneAsZeroAndANumberWithAnExponent) {
  Scenario s;
  s.terminal.typeLine(".");  // 0: out of range, so the tone and a cleared screen
  s.terminal.typeLine("5E2");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.file("MTOT.MAX"), " 500 \r\n");
  EXPECT_EQ(s.program().library.capacity, 500);
  EXPECT_EQ(s.tones(), (std::vector<int>{500, 3000}));
}

TEST(FirstRun, GivingUpAtTheQuestionLeavesNothingSoTheNextStartAsksAgain) {
  Scenario s;
  s.terminal.type("70");
  s.terminal.press(keys::ctrl('C'));
  EXPECT_EQ(s.run(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(s.data.path()));
  EXPECT_FALSE(std::filesystem::exists(s.drive() / "MTOT.MAX"));

  s.terminal.typeLine("50");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.file("MTOT.MAX"), " 50 \r\n");
  EXPECT_EQ(s.file("MOVIES.TPK"), " 0 \r\n");
}

// The files exist, so the start asks nothing and askCapacity can be called directly. 1000 gives
// the one tone; 49.5 rounds to 50, which is just in range, and stays silent.
TEST(FirstRun, TheRefusalToneSoundsEvenWithSoundOff) {
  Scenario s;
  s.givenCollection(50, {});
  EXPECT_EQ(s.run(), std::nullopt);
  Program& program = s.program();
  program.session.sound.toggle();  // sound off
  s.clearTones();
  s.terminal.typeLine("1000");
  s.terminal.typeLine("49.5");
  EXPECT_EQ(askCapacity(program.session.console), 50);
  ASSERT_EQ(s.tones(), (std::vector<int>{500}));
  // With sound off the session's tone length is 0, so a length above 0 shows that the refusal
  // ignores that setting.
  EXPECT_GT(s.sound.tones()[0].length, 0);
}

// A missing collection alone does not bring the question back: the capacity is read from its file
// and kept.
TEST(FirstRun, AStartWithACapacityButNoCollectionCreatesAnEmptyOneSilently) {
  Scenario s;
  writeBytes(s.drive() / "MTOT.MAX", " 75 \r\n");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.file("MOVIES.TPK"), " 0 \r\n");
  EXPECT_EQ(s.file("MTOT.MAX"), " 75 \r\n");
  EXPECT_EQ(s.program().library.capacity, 75);
  EXPECT_EQ(s.program().library.totalCount(), 0);
  EXPECT_EQ(s.tones(), (std::vector<int>{3000}));
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
  EXPECT_EQ(s.terminal.bells().size(), 0u);
}

}  // namespace
}  // namespace marqueon::testing
