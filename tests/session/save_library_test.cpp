/*
 * Drives the saving box and the save directly, on a program that a whole scenario run has already
 * brought to its main menu. Each test calls atMainMenu first, then the function under test with
 * that program's own session, and reads the result back through the scenario as screen cells,
 * tones and the bytes of MOVIES.TPK. The scenario has to outlive the program reference it hands
 * out.
 */
#include "session/save_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "library/movie_record.h"
#include "platform/text_screen.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

// No keys are typed, so the run is expected to stop without an exit code. The tones are cleared
// afterwards so that tones() holds only those of the call under test.
Program& atMainMenu(Scenario& s, const std::vector<std::string>& records, const char* parameter) {
  s.givenCollection(50, records);
  EXPECT_EQ(s.run(parameter), std::nullopt);
  s.clearTones();
  return s.program();
}

TEST(SavingBox, IsADoubleFrameOnRow19WithItsShadowInTheBoxColours) {
  Scenario s;
  Program& program = atMainMenu(s, {}, "AC");
  showSavingBox(program.session);
  EXPECT_EQ(
      s.text(18, 26, 33), "╔" + [] {
        std::string line;
        for (int i = 0; i < 31; ++i) line += "═";
        return line;
      }() + "╗");
  EXPECT_EQ(s.text(19, 24, 35), "  ║  Standby... Saving Movie.Lst  ║");
  EXPECT_EQ(s.text(20, 24, 2), "  ");
  EXPECT_EQ(s.text(20, 26, 1), "╚");
  EXPECT_EQ(s.text(20, 58, 1), "╝");
  // The shadow has the box's width of 33 but lies two columns left and one row down: columns 24 to
  // 56, against 26 to 58 for the box.
  EXPECT_EQ(s.text(21, 24, 33), std::string(33, ' '));
  const int box = makeAttribute(14, 4);
  for (int column = 26; column <= 58; ++column) {
    for (int row = 18; row <= 20; ++row) {
      EXPECT_EQ(s.attribute(row, column), box) << row << "," << column;
    }
  }
  for (int row = 19; row <= 20; ++row) {
    EXPECT_EQ(s.attribute(row, 24), 14);
    EXPECT_EQ(s.attribute(row, 25), 14);
  }
  for (int column = 24; column <= 56; ++column) EXPECT_EQ(s.attribute(21, column), 14);
  // The menu box around it keeps its colours.
  EXPECT_EQ(s.attribute(19, 59), makeAttribute(14, 5));
  EXPECT_EQ(s.attribute(18, 25), makeAttribute(14, 5));
}

TEST(SaveLibrary, WritesTheLiveRecordsWithItsTonesAndReturnsToTheTitleScreen) {
  Scenario s;
  const std::string jaws = recordOf("7", "Jaws");
  const std::string alien = recordOf("12", "Alien");
  const std::string heat = recordOf("30", "Heat");
  Program& program = atMainMenu(s, {jaws, alien, heat}, "");
  // Positions count from 1, so this marks Alien. The save must also drop it from the library in
  // memory, which moves Heat from position 3 to 2.
  program.library.markDeleted(2);
  saveLibrary(program.session, program.library, program.dataFiles());
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({jaws, heat}));
  EXPECT_EQ(program.library.totalCount(), 2);
  EXPECT_EQ(program.library.liveCount(), 2);
  EXPECT_EQ(std::string(program.library.at(2).text()), heat);
  EXPECT_EQ(s.tones(), (std::vector<int>{2000, 2000, 2500}));
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
  // Column 29 is where the box's "Standby" began, so blanks here show that the box is gone.
  EXPECT_EQ(s.text(19, 29, 6), "      ");
  EXPECT_EQ(s.row(25), std::string(80, ' '));  // the main menu writes the status line
}

TEST(SaveLibrary, WithSoundOffIsSilentAndAnEmptyCollectionStillGetsItsFile) {
  Scenario s;
  Program& program = atMainMenu(s, {recordOf("7", "Jaws")}, "");
  program.session.sound.toggle();  // sound off
  program.library.markDeleted(1);
  saveLibrary(program.session, program.library, program.dataFiles());
  // With no live record left, the file is just the line with the count.
  EXPECT_EQ(s.file("MOVIES.TPK"), " 0 \r\n");
  EXPECT_TRUE(s.tones().empty());
  EXPECT_EQ(s.text(2, 29, 14), "Marqueon V3.20");
}

}  // namespace
}  // namespace marqueon::testing
