/*
 * Plays scripted keys to the whole program at its main menu and then inspects what is left: screen
 * cells, tones, unread keys and files. A run stops when the script has no more keys, which freezes
 * the menu for inspection, or ends with code 0 when the user quits. Collections are put on the
 * drive before the run, so the start goes straight to the menu. One test swaps in a menu table of
 * its own to show that the same rows decide both what is drawn and what a key runs.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "commands/main_menu_commands.h"
#include "session/title_screen.h"
#include "support/headless.h"
#include "support/menu_keys.h"
#include "support/scenario.h"
#include "support/screen_picture.h"

namespace marqueon::testing {
namespace {

// The status line adds up to 80 columns: 14 for the sound, 18 blanks, 16 for the drive and 32
// blanks.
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

  // Both cases of the letter toggle, so two presses return to On. The blank after "On" keeps the
  // label as wide as "Off", and the drive text stays in its column.
  Scenario again;
  again.givenCollection(50, {});
  again.terminal.press("s");
  again.terminal.press("S");
  EXPECT_EQ(again.run(), std::nullopt);
  EXPECT_EQ(again.row(25), "<S>ound is On " + kBlank18 + "Data Drive is A:" + kBlank32);
  EXPECT_EQ(again.program().session.sound.toneLength(), 1);
}

// The first run, without keys, gives the reference picture and tones; the second must end with
// exactly the same after reading the ignored keys.
TEST(MainMenu, KeysWithoutAMenuNumberChangeNothing) {
  Scenario s;
  s.givenCollection(50, {recordOf("7", "Jaws")});
  EXPECT_EQ(s.run(), std::nullopt);
  const TextScreen home = s.screen();
  const std::vector<int> tones = s.tones();

  Scenario keys;
  keys.givenCollection(50, {recordOf("7", "Jaws")});
  // Some of these come close to a menu number: B3h is '3' (33h) with the top bit set, and Alt+1 is
  // an extended key, not the character 1.
  const std::vector<std::string> ignored =
      keysTheMenuIgnores({"x", " ", "-", keys::kEnter, keys::kEscape, keys::kF1, keys::kUp,
                          keys::extended(2), keys::extended(120) /* Alt+1 */, "\xb3"});
  for (const std::string& key : ignored) keys.terminal.press(key);
  EXPECT_EQ(keys.run(), std::nullopt);
  // Without this check, keys that were never read would pass as ignored.
  EXPECT_EQ(keys.terminal.keysLeft(), 0u);
  EXPECT_TRUE(keys.screen() == home);
  EXPECT_EQ(keys.tones(), tones);
  EXPECT_TRUE(keys.terminal.bells().empty());
  EXPECT_EQ(keys.program().session.sound.toneLength(), 1);
}

// A menu of the program's rows and one more: the title screen draws the new
// row under the others, and its key runs it with the program's own parts.
const MenuChoice kMenuWithSeven[] = {
    kMainMenu[0],
    kMainMenu[1],
    kMainMenu[2],
    kMainMenu[3],
    kMainMenu[4],
    {'7', "Statistics",
     [](const CommandParts& p) {
       // The pitch carries the movie count, so the test can tell that the command got the
       // program's own library: two movies give 102.
       p.session.tone(100 + p.library.totalCount());
       // This must reach the program's own index through the parts; the test reads it back from
       // the program after the run.
       p.currentIndex = 2;
       showTitleScreen(p.session);
     }},
};

// The program is built here rather than by the scenario's run, because the table has to be in
// place before the title screen is drawn. For the same reason the end of the script arrives as an
// exception.
TEST(MainMenu, ARowOfTheTableIsDrawnInTheBoxAndItsKeyRunsIt) {
  Scenario s;
  s.givenCollection(50, {recordOf("7", "Jaws"), recordOf("8", "Heat")});
  s.terminal.press("7");
  s.terminal.press("6");  // no row takes it
  s.terminal.press("7");
  Program program(*s.platform);
  program.session.menu = kMenuWithSeven;
  EXPECT_THROW(program.run("AC"), ScriptEnded);
  const TextScreen& screen = program.session.console.screen();
  EXPECT_EQ(glyphs(screen, 16, 24, 37), "║  5. Quit Program                  ║");
  // A row's place follows from its number, not from its position in the table: 5 is on row 16 and
  // 7 on row 18, so the unused 6 leaves row 17 empty.
  EXPECT_EQ(glyphs(screen, 17, 24, 37), "║                                   ║");
  EXPECT_EQ(glyphs(screen, 18, 24, 37), "║  7. Statistics                    ║");
  EXPECT_EQ(glyphs(screen, 19, 24, 37), "║          Select One:              ║");
  for (int column = 24; column <= 60; ++column) {
    EXPECT_EQ(screen.at(18, column).attribute, makeAttribute(14, 5)) << "column " << column;
  }
  // The start's tones, then the row twice; "6" sounds nothing.
  const std::vector<int> tones = s.tones();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(std::vector<int>(tones.end() - 2, tones.end()), (std::vector<int>{102, 102}));
  EXPECT_EQ(program.currentIndex, 2);
}

TEST(MainMenu, FiveShowsTheClosingScreenAndEndsWithoutTouchingTheFiles) {
  Scenario s;
  s.givenCollection(50, {recordOf("7", "Jaws")});
  const std::string capacityBefore = s.file("MTOT.MAX");
  const std::string collectionBefore = s.file("MOVIES.TPK");
  // The bytes alone would not reveal a rewrite with the same content; the time stamp does.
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
  // The run began in the colour scheme, yet every cell ends as attribute 7, grey on black.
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
