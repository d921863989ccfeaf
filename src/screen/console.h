// The console services that every screen is drawn and read through: clear the
// screen, place the cursor, set the print colours, print a text or a number at
// the cursor, poll or wait for a key, read a line with editing, play a tone,
// sound the bell. One Console exists per program.
//
// Argument errors raise RuntimeError 5 ("Illegal function call").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/terminal.h"
#include "platform/text_screen.h"
#include "screen/colour_scheme.h"
#include "screen/line_console.h"

namespace marqueon {

class Console final : public LineConsole {
 public:
  Console(Terminal& terminal, Clock& clock, Sound& sound);

  // The display memory that putText and drawBox write straight into.
  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }

  // All 25 rows blank in the current attribute; cursor to (1, 1).
  void clearScreen();
  // Row 1-25, column 1-80; the visibility stays.
  void setCursor(int row, int column);
  // As above and sets the visibility (0 or 1).
  void setCursor(int row, int column, int visible);
  // Foreground 0-31 (16-31 blink), background 0-15.
  void setColor(int foreground, int background);
  void setColor(Colours colours) { setColor(colours.foreground, colours.background); }
  // The print colours as the attribute byte that attribute() gave.
  void setAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  // Prints at the cursor with the fit test and the wrapping rules, then a line
  // end when lineEnd is set.
  void printText(std::string_view text, bool lineEnd) override;
  // As printText, for a text from outside the program (a movie record's
  // field): every byte, 0 to 255, is written as its code page 437 glyph, so
  // that none acts as a control code on the screen.
  void printGlyphs(std::string_view text, bool lineEnd);
  // Prints numberText(value) as one text.
  void printNumber(int value, bool lineEnd);
  // One line end: column 1, next row; scrolls rows 1-24 on row 24 and 25.
  void lineEnd() override;

  // The next waiting key text without waiting ("" when none).
  std::string pollKey();
  // Waits, using no processor time, until a key arrives, and returns it.
  std::string waitKey();
  // Line input with editing at the cursor, then a line end; 0-255 characters.
  // Ctrl+C shows "*Break*" and ends the program (throws ProgramExit).
  std::string readLine();
  // Ctrl+C's break, as in a line input: "*Break*" at the cursor with a line
  // end, and the program ends (throws ProgramExit with code 0).
  [[noreturn]] void breakProgram() override;

  // Waits for the tone before it, then starts this one and returns while it
  // sounds. Duration in clock ticks (18.2 a second); 0 stops any tone at once.
  void playTone(int frequency, double duration);
  // Waits until no tone sounds, then the console bell.
  void beep() override;
  // Waits until the tone that sounds has ended (used before the program ends).
  void waitForTone();

  // Shows the screen on the terminal now (the console does this itself before
  // every wait).
  void present() override;

  int cursorRow() const { return row_; }
  // 1-80; while pendingWrap is set the cursor counts as standing beyond 80.
  int cursorColumn() const { return column_; }
  bool pendingWrap() const { return pendingWrap_; }
  bool cursorVisible() const { return cursorVisible_; }
  std::uint8_t attribute() const { return attribute_; }
  bool insertMode() const override { return insertMode_; }
  // How many times rows 1-24 have scrolled since the console was built.
  long scrollCount() const { return scrollCount_; }

 private:
  // What only the line editor uses, through LineConsole.
  Place place() const override { return Place{row_, column_, pendingWrap_}; }
  void moveTo(Place place) override;
  void setInsertMode(bool insert) override { insertMode_ = insert; }
  std::string waitLineKey() override;
  void putCell(int row, int column, std::uint8_t character) override;
  void scrollRegion() override;

  // printText and printGlyphs: with controlCodesAct unset every byte is a glyph.
  void print(std::string_view text, bool lineEnd, bool controlCodesAct);
  // One printable character at the cursor in the current attribute.
  void putCharacter(std::uint8_t character);
  // Bell, tab, line feed, home, clear screen and the four cursor moves.
  void controlCode(std::uint8_t code);
  // Shows the screen with the cursor in the given form.
  void presentWith(bool visible, bool insertShape);

  Terminal& terminal_;
  Clock& clock_;
  Sound& sound_;
  TextScreen screen_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  bool cursorVisible_ = false;
  bool insertMode_ = false;
  std::uint8_t attribute_ = 7;
  std::int64_t toneEnd_ = 0;  // clock time at which the tone that sounds ends
  long scrollCount_ = 0;
};

}  // namespace marqueon
