// How a PC attribute byte looks on a terminal with 16, 8 or no colours.
#pragma once

#include <array>
#include <cstdint>

namespace marqueon {

enum class ColourDepth { none, eight, sixteen };

// Terminal colour numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white, 8-15 their bright forms) and modes.
struct CellStyle {
  int foreground = 7;  // -1 on a terminal without colours
  int background = 0;  // -1 on a terminal without colours
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

// The terminal colour of a PC colour 0-15 (the PC counts blue as 1, the
// terminal red).
int terminalColour(int pcColour);

// 16 colours: the colours as they are. 8 colours: the bright foregrounds as
// their dark forms shown bold. No colours: bright as bold, a non-black
// background as reverse video. Blink (bit 7) blinks in every depth.
CellStyle styleOf(std::uint8_t attribute, ColourDepth depth);

// styleOf for every attribute byte of one depth, worked out once: a screen
// looks up 2000 cells at every update.
class CellStyles {
 public:
  explicit CellStyles(ColourDepth depth);
  const CellStyle& operator[](std::uint8_t attribute) const { return styles_[attribute]; }

 private:
  std::array<CellStyle, 256> styles_;
};

}  // namespace marqueon
