// The framed box painter: a filled box with a frame outside the inside
// rectangle, an optional title in the top border and an optional drop shadow,
// written straight into the cells, character and attribute together.
#pragma once

#include <string_view>
#include <vector>

#include "platform/text_screen.h"
#include "screen/colour_scheme.h"

namespace marqueon {

// left, top, right, bottom: the inside of the box. frameStyle 0-4 (4 and above
// draw style 4). drawMode bit 0: open from the centre; above 1: drop shadow.
// page: the display page (only 0 exists here). The program always passes
// style 2, mode 2, page 0.
void drawBox(TextScreen& screen, int left, int top, int right, int bottom, std::string_view title,
             int frameStyle, int drawMode, int foreground, int background, int page);
// The program's box: style 2, drop shadow, page 0, in the given colours.
inline void drawBox(TextScreen& screen, int left, int top, int right, int bottom,
                    std::string_view title, Colours colours) {
  drawBox(screen, left, top, right, bottom, title, 2, 2, colours.foreground, colours.background, 0);
}

// How many frames drawBox paints when it opens a box from its centre.
int openingFrameCount(int left, int top, int right, int bottom);

// The inside of one box that drawBox paints.
struct BoxInside {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const BoxInside&) const = default;
};
// The insides of the frames that opening a box from its centre paints, in
// order; the last is the box itself.
std::vector<BoxInside> openingFrames(int left, int top, int right, int bottom);

}  // namespace marqueon
