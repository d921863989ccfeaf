#include "platform/terminal/screen_reprint.h"

#include "platform/code_page_437.h"

namespace marqueon {
namespace {

std::string selectGraphics(const CellStyle& style) {
  std::string sequence = "\x1b[0";
  if (style.bold) sequence += ";1";
  if (style.blink) sequence += ";5";
  if (style.reverse) sequence += ";7";
  if (style.foreground >= 0) {
    sequence += style.foreground < 8 ? ";3" + std::to_string(style.foreground)
                                     : ";9" + std::to_string(style.foreground - 8);
  }
  if (style.background >= 0) sequence += ";4" + std::to_string(style.background & 7);
  return sequence + "m";
}

}  // namespace

std::string reprintScreen(const TextScreen& screen, const CursorView& cursor, ColourDepth depth) {
  std::string out;
  out.reserve(8 * TextScreen::kCells);
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    int lastAttribute = -1;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      if (cell.attribute != lastAttribute) {
        out += selectGraphics(styleOf(cell.attribute, depth));
        lastAttribute = cell.attribute;
      }
      out += utf8(cp437ToUnicode(cell.character));
    }
    out += "\x1b[0m";
    if (row < TextScreen::kRows) out += "\r\n";
  }
  const int up = TextScreen::kRows - cursor.row;
  if (up > 0) out += "\x1b[" + std::to_string(up) + "A";
  out += "\r";
  if (cursor.column > 1) out += "\x1b[" + std::to_string(cursor.column - 1) + "C";
  return out;
}

}  // namespace marqueon
