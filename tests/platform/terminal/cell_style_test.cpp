/*
 * Checks how a PC attribute byte becomes a terminal style with sixteen colours, eight or none, by
 * running a table of bytes through styleOf.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/cell_style.h"

namespace marqueon {
namespace {

TEST(CellStyle, ShowsPcAttributesInEachColourDepth) {
  struct Case {
    std::uint8_t attribute;
    ColourDepth depth;
    CellStyle expected;
  };
  // The low four bits are the foreground, the next three the background, the top one blink. Red
  // and blue swap bits on the way: in 0x4E, foreground 14 becomes 11 and background 4 becomes 1.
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
    // Without the cast a std::uint8_t would print as a character.
    EXPECT_EQ(styleOf(test.attribute, test.depth), test.expected)
        << "attribute " << int(test.attribute) << " depth " << int(test.depth);
  }
}

}  // namespace
}  // namespace marqueon
