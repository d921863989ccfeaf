/*
 * Paints a framed, filled box straight into the screen's cells, either at once or as a run of
 * growing boxes. drawBox cuts its coordinates to bytes and gathers the appearance in a BoxLook,
 * paintBox builds each row of characters, and writeCells puts it down, clipped to the screen.
 * openingFrames and openingFrameCount share framesOpening with drawBox, so they report the same
 * boxes that an opening paints. Coordinates name the inside; border and shadow lie beyond it.
 */
#include "screen/draw_box.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace marqueon {

namespace {

struct FrameCharacters {
  std::uint8_t topLeft, topLine, topRight, side, bottomLeft, bottomLine, bottomRight;
};

// Blank, single line, double line, double sides with single lines, single
// sides with double lines (code page 437).
constexpr std::array<FrameCharacters, 5> kFrames{{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE},
}};

using Corners = BoxInside;

struct BoxLook {
  std::string_view title;
  FrameCharacters frame;
  bool shadow;
  std::uint8_t boxAttribute;
  std::uint8_t shadowAttribute;
};

// Writes the cells one after another from (row, column) in reading order, as
// the display lays them out; cells outside the screen are left alone.
void writeCells(TextScreen& screen, int row, int column,
                const std::vector<std::uint8_t>& characters, std::uint8_t attribute) {
  // Zero-based index of the first cell, in 64 bits so that far-off rows cannot overflow. It may be
  // negative: row 1, column 0 gives -1, so the first character is skipped and the second lands in
  // cell 0.
  std::int64_t cell = (std::int64_t{row} - 1) * TextScreen::kColumns + (std::int64_t{column} - 1);
  for (std::uint8_t character : characters) {
    if (cell >= TextScreen::kCells) break;
    if (cell >= 0) screen.cell(static_cast<int>(cell)) = Cell{character, attribute};
    ++cell;
  }
}

void paintBox(TextScreen& screen, const Corners& box, const BoxLook& look) {
  // With right left of left the inside shrinks to 0 columns; the rows below still hold two cells,
  // so front() and back() stay distinct.
  const int innerWidth = std::max(box.right - box.left + 1, 0);
  const auto inner = static_cast<std::size_t>(innerWidth);
  const FrameCharacters& f = look.frame;

  std::vector<std::uint8_t> top(inner + 2, f.topLine);
  top.front() = f.topLeft;
  top.back() = f.topRight;
  std::vector<std::uint8_t> middle(inner + 2, ' ');
  middle.front() = f.side;
  middle.back() = f.side;
  std::vector<std::uint8_t> bottom(inner + 2, f.bottomLine);
  bottom.front() = f.bottomLeft;
  bottom.back() = f.bottomRight;

  // A title that does not fit is left out whole, never shortened.
  if (!look.title.empty() && look.title.size() + 2 < inner) {
    // The test above keeps one line cell between ']' and the corner: a title of 9 characters needs
    // 12 inside columns, which puts ']' at index 11 and the corner at 13.
    top[1] = '[';
    std::copy(look.title.begin(), look.title.end(), top.begin() + 2);
    top[look.title.size() + 2] = ']';
  }

  const std::vector<std::uint8_t> shadowSide(2, ' ');
  // As long as the box is wide but started two columns further left, so it ends two columns short
  // of the right border.
  const std::vector<std::uint8_t> shadowBottom(inner + 2, ' ');

  writeCells(screen, box.top - 1, box.left - 1, top, look.boxAttribute);
  for (int row = box.top; row <= box.bottom; ++row) {
    if (look.shadow) writeCells(screen, row, box.left - 3, shadowSide, look.shadowAttribute);
    writeCells(screen, row, box.left - 1, middle, look.boxAttribute);
  }
  if (look.shadow)
    writeCells(screen, box.bottom + 1, box.left - 3, shadowSide, look.shadowAttribute);
  writeCells(screen, box.bottom + 1, box.left - 1, bottom, look.boxAttribute);
  if (look.shadow)
    writeCells(screen, box.bottom + 2, box.left - 3, shadowBottom, look.shadowAttribute);
}

// The numeric arguments count by their low 8 bits.
int byteOf(int value) {
  return value & 0xFF;
}

// Works in both directions and never overshoots, so every edge lands exactly on its target; the
// loop in framesOpening ends only on that equality.
int stepTowards(int current, int target, int step) {
  if (current > target) return std::max(current - step, target);
  return std::min(current + step, target);
}

// The boxes that opening from the centre paints, smallest first; the last
// is the box itself.
std::vector<Corners> framesOpening(const Corners& target) {
  // For the inside 25,7 to 59,19 the halves are 17 and 6, so both corners start at 42,13. The
  // first frame is 39,12 to 45,14 and the sixth is the target.
  const int halfWidth = (target.right - target.left) / 2;
  const int halfHeight = (target.bottom - target.top) / 2;
  Corners current{target.left + halfWidth, target.top + halfHeight, target.right - halfWidth,
                  target.bottom - halfHeight};
  std::vector<Corners> frames;
  // Steps before it tests, so a box that starts at its full size still yields one frame.
  do {
    current.left = stepTowards(current.left, target.left, 3);
    current.right = stepTowards(current.right, target.right, 3);
    current.top = stepTowards(current.top, target.top, 1);
    current.bottom = stepTowards(current.bottom, target.bottom, 1);
    frames.push_back(current);
  } while (!(current == target));
  return frames;
}

}  // namespace

void drawBox(TextScreen& screen, int left, int top, int right, int bottom, std::string_view title,
             int frameStyle, int drawMode, int foreground, int background, int /*page*/) {
  const Corners box{byteOf(left), byteOf(top), byteOf(right), byteOf(bottom)};
  const int style = std::min(byteOf(frameStyle), 4);
  const int mode = byteOf(drawMode);
  // Mode 1 opens without a shadow, 2 has the shadow alone and 3 has both.
  const BoxLook look{title, kFrames[static_cast<std::size_t>(style)], mode > 1,
                     makeAttribute(byteOf(foreground), byteOf(background)),
                     static_cast<std::uint8_t>(foreground & 15)};
  if (mode & 1) {
    for (const Corners& frame : framesOpening(box)) paintBox(screen, frame, look);
  } else {
    paintBox(screen, box, look);
  }
}

std::vector<BoxInside> openingFrames(int left, int top, int right, int bottom) {
  return framesOpening(Corners{byteOf(left), byteOf(top), byteOf(right), byteOf(bottom)});
}

int openingFrameCount(int left, int top, int right, int bottom) {
  return static_cast<int>(openingFrames(left, top, right, bottom).size());
}

}  // namespace marqueon
