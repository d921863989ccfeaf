#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/cell_style.h"
#include "platform/terminal/screen_diff.h"

namespace marqueon {
namespace {

struct Put {
  int row, column;
  Cell cell;
  bool operator==(const Put&) const = default;
};

struct RecordingSink : CellSink {
  void putCell(int row, int column, const Cell& cell) override {
    puts.push_back({row, column, cell});
  }
  std::vector<Put> puts;
};

TEST(ScreenDiff, SendsOnlyTheCellsThatChangedSinceTheLastPresent) {
  ScreenDiff diff;
  RecordingSink sink;
  TextScreen screen;
  EXPECT_EQ(diff.update(screen, sink), TextScreen::kCells);  // the first time: every cell

  sink.puts.clear();
  EXPECT_EQ(diff.update(screen, sink), 0);

  screen.at(1, 1) = {'A', 7};
  screen.at(25, 80) = {'Z', 0x1E};
  screen.at(12, 40).attribute = 0x9E;  // only the colour changes
  diff.update(screen, sink);
  EXPECT_EQ(sink.puts,
            (std::vector<Put>{{1, 1, {'A', 7}}, {12, 40, {' ', 0x9E}}, {25, 80, {'Z', 0x1E}}}));

  sink.puts.clear();
  screen.at(1, 1) = {' ', 7};  // back to what was sent first: still a change
  diff.update(screen, sink);
  EXPECT_EQ(sink.puts, (std::vector<Put>{{1, 1, {' ', 7}}}));

  diff.invalidate();  // after a resize the display shows nothing of it
  EXPECT_EQ(diff.update(screen, sink), TextScreen::kCells);
  EXPECT_EQ(diff.sent(), screen);
}

TEST(CellStyle, ShowsPcAttributesInEachColourDepth) {
  struct Case {
    std::uint8_t attribute;
    ColourDepth depth;
    CellStyle expected;
  };
  const std::vector<Case> cases = {
      {0x07, ColourDepth::sixteen, {7, 0, false, false, false}},
      {0x31, ColourDepth::sixteen, {4, 6, false, false, false}},   // blue on cyan
      {0x4E, ColourDepth::sixteen, {11, 1, false, false, false}},  // yellow on red
      {0x9E, ColourDepth::sixteen, {11, 4, false, true, false}},   // blinking yellow on blue
      {0x5C, ColourDepth::sixteen, {9, 5, false, false, false}},   // light red on magenta
      {0x4E, ColourDepth::eight, {3, 1, true, false, false}},      // bright shown bold
      {0x16, ColourDepth::eight, {3, 4, false, false, false}},     // brown stays dark
      {0x8F, ColourDepth::eight, {7, 0, true, true, false}},
      {0x07, ColourDepth::none, {-1, -1, false, false, false}},
      {0x70, ColourDepth::none, {-1, -1, false, false, true}},
      {0x0F, ColourDepth::none, {-1, -1, true, false, false}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(styleOf(test.attribute, test.depth), test.expected)
        << "attribute " << int(test.attribute) << " depth " << int(test.depth);
  }
}

}  // namespace
}  // namespace marqueon
