#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "support/headless.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

const std::string kBlank18(18, ' ');
const std::string kBlank32(32, ' ');

TEST(MainMenu, SToggleTheSoundAndTheStatusLineShowsIt) {
  Scenario s;
  s.givenCollection(50, {});
  s.terminal.press("S");
  EXPECT_EQ(s.run("AC"), std::nullopt);
  EXPECT_EQ(s.row(25), "<S>ound is Off" + kBlank18 + "Data Drive is A:" + kBlank32);
  EXPECT_EQ(s.program().session.sound.toneLength(), 0);
  EXPECT_EQ(s.program().session.sound.label(), "Off");
  // The status line is in the screen colours on the freshly drawn row.
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(s.attribute(25, column), makeAttribute(3, 1)) << "column " << column;
  }

  Scenario again;
  again.givenCollection(50, {});
  again.terminal.press("s");
  again.terminal.press("S");
  EXPECT_EQ(again.run(), std::nullopt);
  EXPECT_EQ(again.row(25), "<S>ound is On " + kBlank18 + "Data Drive is A:" + kBlank32);
  EXPECT_EQ(again.program().session.sound.toneLength(), 1);
}

TEST(MainMenu, KeysWithoutAMenuNumberChangeNothing) {
  Scenario s;
  s.givenCollection(50, {recordOf("7", "Jaws")});
  EXPECT_EQ(s.run(), std::nullopt);
  const TextScreen home = s.screen();
  const std::vector<int> tones = s.tones();

  Scenario keys;
  keys.givenCollection(50, {recordOf("7", "Jaws")});
  for (const std::string& key :
       {std::string("0"), std::string("6"), std::string("7"), std::string("8"), std::string("9"),
        std::string("x"), std::string(" "), std::string("-"), keys::kEnter, keys::kEscape,
        keys::kF1, keys::kUp, keys::extended(2), keys::extended(120) /* Alt+1 */,
        std::string("\xb3")}) {
    keys.terminal.press(key);
  }
  EXPECT_EQ(keys.run(), std::nullopt);
  EXPECT_EQ(keys.terminal.keysLeft(), 0u);
  EXPECT_TRUE(keys.screen() == home);
  EXPECT_EQ(keys.tones(), tones);
  EXPECT_TRUE(keys.terminal.bells().empty());
  EXPECT_EQ(keys.program().session.sound.toneLength(), 1);
}

TEST(MainMenu, FiveShowsTheClosingScreenAndEndsWithoutTouchingTheFiles) {
  Scenario s;
  s.givenCollection(50, {recordOf("7", "Jaws")});
  const std::string capacityBefore = s.file("MTOT.MAX");
  const std::string collectionBefore = s.file("MOVIES.TPK");
  const auto collectionTime = std::filesystem::last_write_time(s.drive() / "MOVIES.TPK");
  s.terminal.press("5");
  s.terminal.press("1");  // never read
  EXPECT_EQ(s.run("AC"), 0);
  EXPECT_EQ(s.terminal.keysLeft(), 1u);
  EXPECT_EQ(s.text(12, 15, 38), "Thank you for using the Marqueon V3.20");
  EXPECT_EQ(s.text(12, 1, 14), std::string(14, ' '));
  for (int row : {13, 14, 15}) EXPECT_EQ(s.row(row), std::string(80, ' ')) << "row " << row;
  for (int row : {16, 17, 18}) {
    EXPECT_EQ(s.text(row, 1, 29), std::string(29, ' ')) << "row " << row;
    EXPECT_NE(s.text(row, 30, 1), " ") << "row " << row;
  }
  for (int row = 19; row <= 25; ++row) EXPECT_EQ(s.row(row), std::string(80, ' '));
  for (int cell = 0; cell < TextScreen::kCells; ++cell) {
    EXPECT_EQ(s.screen().cell(cell).attribute, 7) << "cell " << cell;
  }
  EXPECT_EQ(s.program().session.console.cursorRow(), 19);
  EXPECT_EQ(s.program().session.console.cursorColumn(), 1);
  EXPECT_EQ(s.tones(), (std::vector<int>{3000}));
  EXPECT_EQ(s.file("MTOT.MAX"), capacityBefore);
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionBefore);
  EXPECT_EQ(std::filesystem::last_write_time(s.drive() / "MOVIES.TPK"), collectionTime);
}

}  // namespace
}  // namespace marqueon::testing
