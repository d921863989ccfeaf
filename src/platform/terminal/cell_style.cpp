/*
 * Translates PC text attributes into terminal styles for a given colour depth; CellStyles runs
 * styleOf over all 256 attributes once, at construction.
 */
#include "platform/terminal/cell_style.h"

namespace marqueon {

int terminalColour(int pcColour) {
  // Swaps the red and blue bits, which the two numberings hold in opposite places, and keeps the
  // bright bit: 12 becomes 1 + 8 = 9.
  static constexpr int kDark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kDark[pcColour & 7] + (pcColour & 8);
}

CellStyle styleOf(std::uint8_t attribute, ColourDepth depth) {
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  CellStyle style;
  style.blink = (attribute & 128) != 0;
  switch (depth) {
    case ColourDepth::sixteen:
      style.foreground = terminalColour(foreground);
      style.background = terminalColour(background);
      break;
    case ColourDepth::eight:
      style.foreground = terminalColour(foreground & 7);
      style.background = terminalColour(background);
      // Bold carries the brightness the masked colour lost: 14 becomes colour 3 in bold.
      style.bold = foreground >= 8;
      break;
    case ColourDepth::none:
      style.foreground = -1;
      style.background = -1;
      style.bold = foreground >= 8;
      style.reverse = background != 0;
      break;
  }
  return style;
}

CellStyles::CellStyles(ColourDepth depth) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    styles_[static_cast<std::size_t>(attribute)] =
        styleOf(static_cast<std::uint8_t>(attribute), depth);
  }
}

}  // namespace marqueon
