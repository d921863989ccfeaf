/*
 * Checks how the start-up parameter is brought into form, how it picks the data drive and the
 * colours, and what a finished start leaves behind. One table serves two tests: the first compares
 * the normalised text of every row, the second starts the program with each accepted row. Refused
 * drives and a plain start with a filled collection have tests of their own.
 */
#include "app/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "session/title_screen.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

// In the accepted rows, color goes with a parameter that ends in C. A single letter gets an N
// appended, so "c" means drive C without colour; "AC " ends in a blank and stays without colour
// too.
struct ParameterCase {
  std::string typed;
  std::string parameter;
  char drive;  // 0: refused
  bool color;
};

const std::vector<ParameterCase> kParameterCases = {
    {"", "AN", 'A', false},
    {"c", "CN", 'C', false},
    {"AC", "AC", 'A', true},
    {"b c", "B C", 'B', true},
    {"CC", "CC", 'C', true},
    {"A:", "A:", 'A', false},
    {"AC ", "AC ", 'A', false},
    {"bc", "BC", 'B', true},
    {"e", "EN", 'E', false},
    {"  dc", "DC", 'D', true},
    {"A c", "A C", 'A', true},
    {"   ", "AN", 'A', false},
    {"F", "FN", 0, false},
    {"1", "1N", 0, false},
    {"-A", "-A", 0, false},
    {" z", "ZN", 0, false},
    {"\xc3\xa9", "\xc3\xa9", 0, false},
};

// Refused rows count here as well: normalising drops leading blanks, raises letters and fills up
// short text, but does not judge the drive.
TEST(NormaliseParameter, FollowsTheParameterRules) {
  for (const ParameterCase& c : kParameterCases) {
    EXPECT_EQ(normaliseParameter(c.typed), c.parameter) << "typed \"" << c.typed << "\"";
  }
}

TEST(StartUp, TheParameterChoosesTheDataDriveAndTheColourScheme) {
  for (const ParameterCase& c : kParameterCases) {
    if (c.drive == 0) continue;
    Scenario s;
    // The collection lies only on the drive named by the row, so the one movie counted below shows
    // that this drive was read.
    s.givenCollection(50, {recordOf("7", "Jaws")}, c.drive);
    ASSERT_EQ(s.run(c.typed), std::nullopt) << "typed \"" << c.typed << "\"";
    const Program& program = s.program();
    EXPECT_EQ(program.dataDrive, std::string(1, c.drive) + ":") << "typed \"" << c.typed << "\"";
    EXPECT_EQ(program.session.colours == kColourScheme, c.color) << "typed \"" << c.typed << "\"";
    EXPECT_EQ(program.session.colours.box.foreground, c.color ? 14 : 7);
    EXPECT_EQ(program.session.colours.box.background, c.color ? 4 : 0);
    EXPECT_EQ(s.text(25, 33, 16), "Data Drive is " + std::string(1, c.drive) + ":");
    EXPECT_EQ(program.library.totalCount(), 1) << "typed \"" << c.typed << "\"";
  }
}

// The first character decides, so "-A" is refused although it contains a valid letter. The refusal
// comes before anything is created: the data folder stays empty.
TEST(StartUp, ADriveOutsideAToEIsRefusedWithTwoTonesAndNothingWritten) {
  for (const std::string typed : {"f", "1", "-A"}) {
    Scenario s;
    EXPECT_EQ(s.run(typed), 0) << typed;
    EXPECT_EQ(s.text(12, 25, 33), "Drive parameter must be A thru E!");
    EXPECT_EQ(s.text(14, 15, 55), "If you type 'TPK320' then drive A: will be the default.");
    EXPECT_EQ(s.text(16, 15, 57), "If you type 'TPK320 C' then drive C: will be the default.");
    EXPECT_EQ(s.text(12, 1, 24), std::string(24, ' '));
    EXPECT_EQ(s.row(13), std::string(80, ' '));
    EXPECT_EQ(s.attribute(12, 25), 7);
    EXPECT_EQ(s.tones(), (std::vector<int>{2000, 3000}));
    EXPECT_TRUE(std::filesystem::is_empty(s.data.path())) << typed;
    EXPECT_EQ(s.program().session.console.cursorRow(), 17);
  }
}

TEST(StartUp, LoadsTheCollectionAndOpensTheMainMenu) {
  Scenario s;
  s.givenCollection(120, {recordOf("7", "Jaws"), recordOf("12", "Alien")});
  const std::string before = s.file("MOVIES.TPK");
  EXPECT_EQ(s.run(""), std::nullopt);
  const Program& program = s.program();
  EXPECT_EQ(program.library.capacity, 120);
  EXPECT_EQ(program.library.totalCount(), 2);
  EXPECT_EQ(program.library.liveCount(), 2);
  // Fixes the length that the next comparison reads from the screen, so a longer credit line
  // cannot be cut unnoticed.
  EXPECT_EQ(std::string(kCreditLine).size(), 11u);
  EXPECT_EQ(s.text(4, 36, 11), kCreditLine);
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
  EXPECT_EQ(s.row(25),
            "<S>ound is On " + std::string(18, ' ') + "Data Drive is A:" + std::string(32, ' '));
  EXPECT_EQ(s.tones(), (std::vector<int>{3000}));
  // After a complete start no step is pending, and the recovery is installed but not running.
  EXPECT_EQ(program.step, StartupStep::none);
  EXPECT_TRUE(program.recoveryInstalled);
  EXPECT_FALSE(program.inRecovery);
  // A start with both files present only reads the collection.
  EXPECT_EQ(s.file("MOVIES.TPK"), before);
}

}  // namespace
}  // namespace marqueon::testing
