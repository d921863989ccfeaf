/*
 * Checks the home screen cell by cell, text and attributes, in monochrome and in colour. Both
 * tests go through redrawn, which runs the program, spoils all the cells and then calls
 * showTitleScreen, so what they read comes from that one call and not from the earlier run. The
 * text is compared with a picture shared by both schemes, while each test works out the attributes
 * for itself.
 */
#include "session/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "platform/text_screen.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

// Rows 1 to 22 of the home screen (the rows below are blank).
const std::vector<std::string> kHomeScreen = {
    "",
    "                            Marqueon V3.20",
    "                                       by",
    "",  // the credit line, checked on its own
    "",
    "                       ╔[Main Menu]════════════════════════╗",
    "                       ║                                   ║",
    "                       ║  1. Add Movie(s) to the Library   ║",
    "                       ║                                   ║",
    "                       ║  2. Find/Edit/Delete(*) a Movie   ║",
    "                       ║                                   ║",
    "                       ║  3. Sort the Movie Library        ║",
    "                       ║                                   ║",
    "                       ║  4. Print a Master Movie List     ║",
    "                       ║                                   ║",
    "                       ║  5. Quit Program                  ║",
    "                       ║                                   ║",
    "                       ║                                   ║",
    "                       ║          Select One:              ║",
    "                       ╚═══════════════════════════════════╝",
    "",
    "",
};

// The row may hold 80 glyphs at most; a longer one would turn the count of blanks negative, which
// the string constructor takes as a huge size.
std::string padded(const std::string& row) {
  // The picture is UTF-8; pad by glyphs to 80.
  int glyphs = 0;
  // A UTF-8 continuation byte has the top bits 10 and is not counted, so "═", three bytes long,
  // counts as one glyph.
  for (unsigned char c : row) {
    if ((c & 0xC0) != 0x80) ++glyphs;
  }
  return row + std::string(80 - glyphs, ' ');
}

void expectHomeScreenText(const Scenario& s, const std::string& credit) {
  for (int row = 1; row <= 22; ++row) {
    if (row == 4) {
      // The blanks take 35 + 34 = 69 columns, so the credit must be exactly 11 glyphs wide to fill
      // the row of 80.
      EXPECT_EQ(s.row(4), std::string(35, ' ') + credit + std::string(34, ' '));
      continue;
    }
    EXPECT_EQ(s.row(row), padded(kHomeScreen[row - 1])) << "row " << row;
  }
  for (int row = 23; row <= 24; ++row) EXPECT_EQ(s.row(row), std::string(80, ' '));
}

// Starts a program on a small collection and draws the title screen again
// over a scribbled screen, so nothing of what was there may survive.
Program& redrawn(Scenario& s, const std::string& parameter) {
  s.givenCollection(50, {});
  EXPECT_EQ(s.run(parameter), std::nullopt);
  Program& program = s.program();
  // This has to follow the run, which draws the screen itself. The attribute 0x2A is one that
  // neither test expects, so a cell left untouched shows up even where a blank is due.
  for (int cell = 0; cell < TextScreen::kCells; ++cell) {
    program.session.console.screen().cell(cell) = Cell{'#', 0x2A};
  }
  showTitleScreen(program.session);
  return program;
}

TEST(TitleScreen, MonochromeIsLightGreyOnBlackThroughout) {
  Scenario s;
  Program& program = redrawn(s, "");
  expectHomeScreenText(s, kCreditLine);
  for (int cell = 0; cell < TextScreen::kCells; ++cell) {
    const Cell& c = s.screen().cell(cell);
    EXPECT_EQ(c.attribute, 7) << "cell " << cell;
  }
  EXPECT_EQ(s.row(25), std::string(80, ' '));
  EXPECT_EQ(program.session.colours.box, (Colours{7, 0}));
  // The cursor's place is part of the result, since whatever is printed next starts there.
  EXPECT_EQ(program.session.console.cursorRow(), 5);
  EXPECT_EQ(program.session.console.cursorColumn(), 1);
  EXPECT_EQ(program.session.console.attribute(), 7);
}

TEST(TitleScreen, ColourSchemeHasABlueScreenAYellowOnMagentaMenuAndRedBoxesAfter) {
  Scenario s;
  Program& program = redrawn(s, "AC");
  expectHomeScreenText(s, kCreditLine);
  const int screenColour = makeAttribute(3, 1);
  const int menuColour = makeAttribute(14, 5);
  const int shadow = 14;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Later conditions override earlier ones, though the areas do not overlap. The menu box
      // fills columns 24 to 60 of rows 6 to 20, and its shadow is shifted two columns left and one
      // row down. So row 6 column 22 and row 21 column 59 both keep the screen colour.
      int expected = screenColour;
      if (row >= 6 && row <= 20 && column >= 24 && column <= 60) expected = menuColour;
      if (row >= 7 && row <= 20 && (column == 22 || column == 23)) expected = shadow;
      if (row == 21 && column >= 22 && column <= 58) expected = shadow;
      EXPECT_EQ(s.attribute(row, column), expected) << "row " << row << " column " << column;
    }
  }
  // The colours kept for later boxes differ from the menu's own: background 4 here, 5 for the
  // menu.
  EXPECT_EQ(program.session.colours.box, (Colours{14, 4}));
  EXPECT_EQ(program.session.console.attribute(), screenColour);
  EXPECT_FALSE(program.session.console.cursorVisible());
}

}  // namespace
}  // namespace marqueon::testing
