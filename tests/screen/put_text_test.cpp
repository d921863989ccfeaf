/*
 * Checks that text put directly into a screen changes characters and nothing else: colours, other
 * cells and the console's cursor stay as they were. The usual method is to copy the screen
 * beforehand, or build the expected one by hand, and compare cell by cell.
 */
#include "screen/put_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/draw_box.h"
#include "support/screen_picture.h"

namespace marqueon {
namespace {

using testing::attributes;
using testing::ConsoleRig;
using testing::fillScreen;
using testing::glyphs;

// Colour 14 on background 5, the pair handed to drawBox below: 5 * 16 + 14 = 0x5E.
constexpr std::uint8_t kYellowOnMagenta = 0x5E;

TEST(PutText, TextTakesTheColoursOfTheBoxItIsWrittenInto) {
  TextScreen screen;
  drawBox(screen, 25, 7, 59, 19, "Main Menu", 2, 2, 14, 5, 0);
  const TextScreen box = screen;
  putText(screen, "Select One:", 19, 35);
  EXPECT_EQ(glyphs(screen, 19, 34, 27), " Select One:" + std::string(14, ' ') + "║");
  EXPECT_EQ(attributes(screen, 19, 35, 11, {{kYellowOnMagenta, 'b'}}), "bbbbbbbbbbb");
  // The 11 characters of the caption end in column 45, so from column 46 on the row must equal the
  // copy.
  for (int column = 46; column <= 80; ++column) {
    EXPECT_EQ(screen.at(19, column), box.at(19, column)) << "column " << column;
  }

  // Blanking the caption leaves the colours as they were.
  putText(screen, std::string(12, ' '), 19, 35);
  EXPECT_EQ(screen, box);
}

TEST(PutText, KeepsEveryAttributeAndTouchesOnlyItsCells) {
  TextScreen screen;
  fillScreen(screen, '.', 0x13);
  // One cell in the middle of the text gets another colour, so that a single attribute used for
  // the whole text would show.
  screen.at(4, 11).attribute = 0xCE;
  const TextScreen before = screen;
  putText(screen, "abc", 4, 10);
  EXPECT_EQ(glyphs(screen, 4, 8, 7), "..abc..");
  EXPECT_EQ(screen.at(4, 11), (Cell{'b', 0xCE}));
  // Cell numbers start at 0, rows and columns at 1: cell 249 is row 249 / 80 + 1 = 4, column 249 %
  // 80 + 1 = 10.
  for (int number = 0; number < TextScreen::kCells; ++number) {
    const int row = number / 80 + 1;
    const int column = number % 80 + 1;
    if (row == 4 && column >= 10 && column <= 12) continue;
    ASSERT_EQ(screen.cell(number), before.cell(number)) << row << "," << column;
  }

  putText(screen, "", 4, 10);
  EXPECT_EQ(glyphs(screen, 4, 10, 3), "abc") << "an empty text changes nothing";
}

// The text is put elsewhere between two prints; "cd" must still join "ab" at column 7.
TEST(PutText, LeavesTheCursorAndPrintingGoesOnFromIt) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.setCursor(10, 5);
  console.printText("ab", false);
  putText(console.screen(), "elsewhere", 20, 30);
  EXPECT_EQ(console.cursorRow(), 10);
  EXPECT_EQ(console.cursorColumn(), 7);
  console.printText("cd", false);
  EXPECT_EQ(glyphs(console.screen(), 10, 5, 4), "abcd");
}

struct PlacementCase {
  const char* name;
  int row, column;
  std::string text;
  std::vector<int> cells;  // cell numbers that take the characters, in order; -1: none
};

// A position is treated as a running cell number, (row - 1) * 80 + column - 1, and characters
// outside 0 to 1999 are dropped one by one. Row 0, column 79 is cell -2, so "ab" is lost and "cd"
// lands in cells 0 and 1.
TEST(PutText, RunsOnIntoTheNextRowAndNeverLeavesTheScreen) {
  const std::vector<PlacementCase> cases = {
      {"past column 80 into the next row", 1, 79, "abc", {78, 79, 80}},
      {"past the last cell is dropped", 25, 79, "abcdef", {1998, 1999, -1, -1, -1, -1}},
      {"above the first row is dropped", 0, 79, "abcd", {-1, -1, 0, 1}},
      {"far outside changes nothing", 1000000, 1, "abc", {-1, -1, -1}},
      {"far before changes nothing", -1000000, 1, "abc", {-1, -1, -1}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    fillScreen(screen, '.', 7);
    putText(screen, c.text, c.row, c.column);
    TextScreen expected;
    fillScreen(expected, '.', 7);
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      // Entries of -1 add nothing to the expected screen, so a character stored anywhere for them
      // fails the comparison.
      if (c.cells[i] >= 0)
        expected.cell(c.cells[i]).character = static_cast<std::uint8_t>(c.text[i]);
    }
    EXPECT_EQ(screen, expected);
  }
}

}  // namespace
}  // namespace marqueon
