// The bytes that take the terminal from what it shows to the next screen: the
// cells that changed, drawn with the terminal's own sequences as its
// description gives them, in few bytes.
//
// - Colours and modes go in one sequence where the description's sequences
//   are all of the select-graphic-rendition kind, and stay on after an update:
//   the next update starts from them. Only bold, blink or reverse left on
//   that the cell under the cursor does not show go off at the end, into that
//   cell's rendition: the next key is most often typed there.
// - A run of blanks is erased instead of written where erasing gives the same
//   cells: the terminal erases with the current background (bce), or the
//   blanks have the terminal's default colours.
// - The cursor takes the shortest way the description offers: addressing,
//   relative moves, a carriage return, or writing the cells it passes again
//   when they already show the current colours.
// - A screen that changes almost everywhere is cleared first where that is
//   shorter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/cell_style.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/text_screen.h"

namespace marqueon {

class ScreenWriter {
 public:
  ScreenWriter(TerminalCapabilities capabilities, ColourDepth depth);

  // The bytes that show `screen` with the cursor at the row and column (from
  // 1); afterwards the writer takes the terminal to show just that.
  std::string update(const TextScreen& screen, int cursorRow, int cursorColumn);

  // The terminal's contents, cursor and rendition are no longer known (a
  // resize, another writer drew, the program was suspended): the next update
  // draws every cell.
  void invalidate();

  // The bytes that turn the colours and modes off before another writer
  // draws; invalidates.
  std::string release();

 private:
  // What one cell of the terminal shows.
  struct Shown {
    bool known = false;
    bool erased = false;  // a blank erased with style.background
    std::uint8_t character = ' ';
    CellStyle style;
  };
  // Where the cursor is and which rendition is on.
  struct Pen {
    bool placed = false;
    int row = 0, column = 0;
    bool styled = false;
    CellStyle style;
  };
  using Cells = std::array<Shown, TextScreen::kCells>;
  struct Target {
    std::uint8_t character;
    CellStyle style;
  };
  using Targets = std::array<Target, TextScreen::kCells>;
  // The cells that may not show what they should: every cell after an
  // invalidation, else those that changed on the screen since the last update.
  using Candidates = std::array<bool, TextScreen::kCells>;

  bool blank(std::uint8_t character) const { return glyphs_[character] == " "; }
  bool erasable(const Target& target) const;
  // A blank in no mode that erasing could have given.
  bool plainBlank(const Shown& shown) const;
  bool matches(const Shown& shown, const Target& target) const;

  // The passes that draw the targets from what `cells` shows, appending to out.
  void draw(const Targets& targets, const Candidates& candidates, Cells& cells, Pen& pen,
            std::string& out) const;
  // Clears the screen with the commonest erasable style first; false when no
  // cell can be erased.
  bool clearFirst(const Targets& targets, Cells& cells, Pen& pen, std::string& out) const;

  void moveTo(Pen& pen, int row, int column, const Cells& cells, std::string& out) const;
  std::string renditionFor(const Pen& pen, const CellStyle& to) const;
  void changeRendition(Pen& pen, const CellStyle& to, std::string& out) const;
  // Sets a rendition under which erasing gives blanks on the background.
  void readyToErase(Pen& pen, const CellStyle& first, std::string& out) const;
  void writeCell(Pen& pen, Shown& shown, const Target& target, std::string& out) const;

  TerminalCapabilities caps_;
  CellStyles styles_;
  std::array<std::string, 256> glyphs_;
  std::array<std::string, 16> foregrounds_;
  std::array<std::string, 8> backgrounds_;
  Cells cells_;
  Pen pen_;
  // The screen of the last update and its targets; after an update every
  // cell shows its target, so only the cells that differ from it are looked at.
  bool lastKnown_ = false;
  std::array<Cell, TextScreen::kCells> last_{};
  Targets targets_{};
};

// Strings of rendition sequences one after another, merged into one sequence
// where two neighbours are both of the form ESC [ parameters m.
std::string joinRenditions(const std::vector<std::string>& parts);

}  // namespace marqueon
