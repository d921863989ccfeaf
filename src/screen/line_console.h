// What the line editor needs of the console it types on: the cursor with its
// pending wrap, the insert mode, one cell written in the print colour, the
// scroll of rows 1-24, the printing of a text and a line end, the bell, and
// the keys. The Console provides it; the editor knows nothing else of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marqueon {

class LineConsole {
 public:
  // Rows 1-24 scroll; row 25 never moves.
  static constexpr int kLastScrollRow = 24;

  // A cursor position: row 1-25, column 1-80, and whether the cursor stands
  // beyond column 80 of that row (the next row not yet reached).
  struct Place {
    int row;
    int column;
    bool pendingWrap;
  };

  virtual Place place() const = 0;
  virtual void moveTo(Place place) = 0;

  // Insert mode (the cursor shows as a block) or overwrite mode.
  virtual bool insertMode() const = 0;
  virtual void setInsertMode(bool insert) = 0;

  // Shows the screen with the cursor visible in the shape of the mode and
  // waits for one key text.
  virtual std::string waitLineKey() = 0;
  // Ctrl+C's break: drops the keys typed ahead, prints "*Break*" at the
  // cursor with a line end, shows the screen and ends the program (throws
  // ProgramExit with code 0).
  [[noreturn]] virtual void breakProgram() = 0;

  // One cell, in the print colour; the cursor does not move.
  virtual void putCell(int row, int column, std::uint8_t character) = 0;
  // Rows 1-24 move up one; row 24 becomes blank in the print colour.
  virtual void scrollRegion() = 0;
  virtual void printText(std::string_view text, bool lineEnd) = 0;
  virtual void lineEnd() = 0;
  virtual void beep() = 0;
  virtual void present() = 0;

 protected:
  ~LineConsole() = default;
};

}  // namespace marqueon
