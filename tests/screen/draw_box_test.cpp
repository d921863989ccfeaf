/*
 * Draws boxes on a dotted backdrop and compares characters and attributes with pictures written
 * out in the tests, so both a missing cell and a stray one show up. The four numbers given to
 * drawBox are the inside of the box; the frame lies one cell outside it. Modes 2 and 3 add a
 * shadow, and modes 1 and 3 open the box from its centre but must end with the same screen as 0
 * and 2. The last tests check the opening steps by themselves and boxes that reach past the
 * screen's edges.
 */
#include "screen/draw_box.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "support/screen_picture.h"

namespace marqueon {
namespace {

using testing::attributes;
using testing::fillScreen;
using testing::glyphs;

constexpr std::uint8_t kBackdrop = 0x13;  // dots in cyan on blue before the box

// Gives each case its own filled screen, so no box is drawn over the remains of another.
TextScreen backdrop() {
  TextScreen screen;
  fillScreen(screen, '.', kBackdrop);
  return screen;
}

// Compares rows firstRow.. of the screen, from the column, with the picture.
void expectPicture(const TextScreen& screen, int firstRow, int column,
                   const std::vector<std::string>& picture) {
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const int row = firstRow + static_cast<int>(i);
    // The picture's rows are UTF-8; count the glyphs, not the bytes.
    int length = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. A frame glyph such as
    // "╔" has three bytes, of which only the first adds to the length.
    for (unsigned char c : picture[i]) length += (c & 0xC0) != 0x80;
    EXPECT_EQ(glyphs(screen, row, column, length), picture[i]) << "row " << row;
  }
}

// Attribute pictures use one ASCII letter per cell, so here the string's size is the width; the
// legend gives the letter for each attribute byte.
void expectAttributes(const TextScreen& screen, int firstRow, int column,
                      const std::vector<std::string>& picture,
                      const std::map<std::uint8_t, char>& legend) {
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const int row = firstRow + static_cast<int>(i);
    EXPECT_EQ(attributes(screen, row, column, static_cast<int>(picture[i].size()), legend),
              picture[i])
        << "row " << row;
  }
}

TEST(DrawBox, MainMenuBoxWithTitleAndShadow) {
  TextScreen screen = backdrop();
  // The inside is columns 25 to 59 and rows 7 to 19, so the frame covers columns 24 to 60 and rows
  // 6 to 20. The shadow is that area moved two columns left and one row down: it shows in columns
  // 22 and 23, and on row 21 from column 22 to 58.
  drawBox(screen, 25, 7, 59, 19, "Main Menu", 2, 2, 14, 5, 0);
  // Rows 5 to 22, columns 21 to 61.
  expectPicture(screen, 5, 21,
                {
                    ".........................................",
                    "...╔[Main Menu]════════════════════════╗.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ║                                   ║.",
                    ".  ╚═══════════════════════════════════╝.",
                    ".                                     ...",
                    ".........................................",
                });
  // b: yellow on magenta; s: the shadow, the foreground's colour on black.
  const std::string side = ".ssbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.";
  // The frame's top row has no shadow beside it, because the shadow starts one row lower. The box
  // attribute is background 5 and foreground 14, 0x5E; the shadow keeps the 14 over background 0.
  expectAttributes(screen, 5, 21,
                   {
                       ".........................................",
                       "...bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       side,
                       ".sssssssssssssssssssssssssssssssssssss...",
                       ".........................................",
                   },
                   {{kBackdrop, '.'}, {0x5E, 'b'}, {0x0E, 's'}});
}

TEST(DrawBox, DeleteBoxOnOneRowWithItsShadowAtColumnTwo) {
  TextScreen screen = backdrop();
  // An inside one row high still gets a full frame, on rows 20 to 22. The frame starts at column
  // 4, so the shadow begins at column 2.
  drawBox(screen, 5, 21, 29, 21, "", 2, 2, 14, 4, 0);
  expectPicture(screen, 19, 1,
                {
                    "...............................",
                    "...╔═════════════════════════╗.",
                    ".  ║                         ║.",
                    ".  ╚═════════════════════════╝.",
                    ".                           ...",
                    "...............................",
                });
  expectAttributes(screen, 21, 1,
                   {
                       ".ssbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
                       ".ssbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
                       ".sssssssssssssssssssssssssss...",
                   },
                   {{kBackdrop, '.'}, {0x4E, 'b'}, {0x0E, 's'}});
}

TEST(DrawBox, ATitleShowsWholeOnlyWhenItAndItsBracketsFitInside) {
  struct TitleCase {
    std::string title;
    std::string topRow;  // columns 20-30 for the inside 21-29
  };
  // The inside is nine columns wide. "Rating" needs 6 + 2 = 8 and is shown, which leaves one frame
  // glyph after the bracket. A title that is too long is dropped whole, not shortened, and an
  // empty one gets no brackets.
  const std::vector<TitleCase> cases = {
      {"Rating", "╔[Rating]═╗"},           {"Ratings", "╔═════════╗"},  // 7 + 2 is not less than 9
      {"Run Time Minutes", "╔═════════╗"}, {"", "╔═════════╗"},        {"A", "╔[A]══════╗"},
  };
  for (const TitleCase& c : cases) {
    TextScreen screen = backdrop();
    drawBox(screen, 21, 10, 29, 10, c.title, 2, 2, 14, 4, 0);
    EXPECT_EQ(glyphs(screen, 9, 20, 11), c.topRow) << c.title;
  }
}

TEST(DrawBox, FrameStylesWithoutShadow) {
  struct StyleCase {
    int style;
    std::vector<std::string> rows;  // rows 1-4, columns 1-7 around the inside 3-5 of row 2
  };
  // Style 0 draws no lines but still blanks the frame's cells, so the box covers the same area in
  // every style. Styles 4 and 7 give the same picture.
  const std::vector<StyleCase> cases = {
      {0, {".     .", ".     .", ".     .", "......."}},
      {1, {".┌───┐.", ".│   │.", ".└───┘.", "......."}},
      {2, {".╔═══╗.", ".║   ║.", ".╚═══╝.", "......."}},
      {3, {".╓───╖.", ".║   ║.", ".╙───╜.", "......."}},
      {4, {".╒═══╕.", ".│   │.", ".╘═══╛.", "......."}},
      {7, {".╒═══╕.", ".│   │.", ".╘═══╛.", "......."}},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.style);
    // Neither mode may leave a shadow: it would blank columns 1 to 4 of row 4, which the pictures
    // show as dots.
    for (int mode : {0, 1}) {
      TextScreen screen = backdrop();
      drawBox(screen, 3, 2, 5, 2, "", c.style, mode, 7, 0, 0);
      expectPicture(screen, 1, 1, c.rows);
    }
  }
}

TEST(DrawBox, BlinkingForegroundBlinksInTheBoxButNotInTheShadow) {
  TextScreen screen = backdrop();
  // Foreground 30 is 14 with blink, so the box is 0x80 + 0x40 + 0x0E = 0xCE. The shadow takes only
  // the colour 14, without the blink bit.
  drawBox(screen, 10, 5, 12, 5, "", 1, 2, 30, 4, 0);
  expectAttributes(screen, 4, 6,
                   {
                       "...bbbbb.",
                       ".ssbbbbb.",
                       ".ssbbbbb.",
                       ".sssss...",
                   },
                   {{kBackdrop, '.'}, {0xCE, 'b'}, {0x0E, 's'}});
}

TEST(DrawBox, OpeningFromTheCentreEndsLikeThePlainDrawing) {
  // The centre is column 42, row 13, and each frame grows by 3 columns and 1 row on every side: 39
  // to 45, then 36 to 48. The sixth step would reach 18 columns out, but the half width is 17, so
  // it stops at the box's own edges.
  const std::vector<BoxInside> frames = openingFrames(25, 7, 59, 19);
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames.front(), (BoxInside{39, 12, 45, 14}));
  EXPECT_EQ(frames[1], (BoxInside{36, 11, 48, 15}));
  EXPECT_EQ(frames.back(), (BoxInside{25, 7, 59, 19}));
  EXPECT_EQ(openingFrameCount(25, 7, 59, 19), 6);

  // The opening must leave no trace of its smaller frames; each pair differs only in whether the
  // box opens.
  for (const auto& [opening, plain] : {std::pair{3, 2}, std::pair{1, 0}}) {
    TextScreen opened = backdrop();
    drawBox(opened, 25, 7, 59, 19, "Main Menu", 2, opening, 14, 5, 0);
    TextScreen drawn = backdrop();
    drawBox(drawn, 25, 7, 59, 19, "Main Menu", 2, plain, 14, 5, 0);
    EXPECT_EQ(opened, drawn) << "mode " << opening;
  }
}

TEST(DrawBox, OpeningFrameCountIsTheLongerHalfInSteps) {
  struct CountCase {
    int left, top, right, bottom, frames;
  };
  // The count is the larger of the half width divided by 3, rounded up, and the half height, and
  // at least 1. For 1 to 78 the half width is 77 / 2 = 38, which takes 13 steps, more than the
  // half height of 11.
  const std::vector<CountCase> cases = {
      {5, 21, 29, 21, 4},                       // half width 12: four steps of 3
      {10, 3, 10, 20, 8},                       // half height 8
      {10, 10, 10, 10, 1},                      // a single cell still paints once
      {10, 10, 11, 10, 1}, {1, 1, 78, 23, 13},  // half width 38 in 13 steps, half height 11
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(openingFrameCount(c.left, c.top, c.right, c.bottom), c.frames)
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}

// A screen with guard cells right before and after it, to catch any write
// outside the 2000 cells.
struct GuardedScreen {
  // Members are laid out in the order they are declared, so the guards must stay on either side of
  // the screen. 200 cells are two and a half rows, enough to catch a frame or shadow row that
  // spills over by one.
  std::array<Cell, 200> before{};
  TextScreen screen;
  std::array<Cell, 200> after{};
};

TEST(DrawBox, NoArgumentsWriteOutsideTheScreen) {
  struct Arguments {
    int left, top, right, bottom, mode;
  };
  const std::vector<Arguments> cases = {
      {2, 1, 20, 3, 2},     // frame above row 1, shadow left of column 1
      {60, 23, 79, 25, 2},  // frame and shadow below row 25
      {1, 1, 255, 255, 3},  // the largest box the byte arguments allow
      {-1, -1, -1, -1, 2},  // bytes of 255
      {40, 10, 20, 5, 3},   // right of left and below top: nothing sensible to draw
      {0, 0, 0, 0, 2},
  };
  for (const Arguments& a : cases) {
    SCOPED_TRACE(std::to_string(a.left) + "," + std::to_string(a.top) + "," +
                 std::to_string(a.right) + "," + std::to_string(a.bottom) + " mode " +
                 std::to_string(a.mode));
    GuardedScreen guarded;
    // The title and style 2 are passed in all cases, so the title's cells are tested against the
    // edges as well.
    drawBox(guarded.screen, a.left, a.top, a.right, a.bottom, "Title", 2, a.mode, 14, 5, 0);
    // The guards start as default cells, so any other value means a write ran past the screen.
    for (const Cell& cell : guarded.before) ASSERT_EQ(cell, Cell{});
    for (const Cell& cell : guarded.after) ASSERT_EQ(cell, Cell{});
  }
  // What lies on the screen is still drawn.
  GuardedScreen guarded;
  // The frame covers columns 59 to 80 and rows 22 to 26. Its bottom row is off the screen and must
  // be left out, while the top row and the sides down to row 25 appear as usual.
  drawBox(guarded.screen, 60, 23, 79, 25, "", 2, 2, 14, 5, 0);
  std::string topLine = "╔";
  for (int i = 0; i < 20; ++i) topLine += "═";
  EXPECT_EQ(glyphs(guarded.screen, 22, 59, 22), topLine + "╗");
  EXPECT_EQ(glyphs(guarded.screen, 25, 59, 1), "║");
}

}  // namespace
}  // namespace marqueon
