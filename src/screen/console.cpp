/*
 * Draws into a grid of cells in memory that reaches the terminal only through presentWith, which
 * runs before the key waits, the tone waits and the bell. print hands each byte to putCharacter or
 * controlCode; both work on the shared cursor, the current attribute and pendingWrap_, which says
 * that column 80 is written and the move to the next row is still owed. A tone is remembered by
 * its end time alone, so the next tone or bell can wait for it.
 */
#include "screen/console.h"

#include <cmath>

#include "library/number_text.h"
#include "platform/runtime_error.h"

namespace marqueon {

namespace {

// One clock tick of the PC timer: 1/18.2 second.
constexpr double kMicrosPerTick = 1'000'000.0 / 18.2;
// A tone sounds for 33/32 of its duration.
constexpr double kToneStretch = 33.0 / 32.0;

// Codes outside these ranges, such as 0 or 27, are drawn as glyphs even by printText.
bool isControlCode(std::uint8_t code) {
  return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

}  // namespace

Console::Console(Terminal& terminal, Clock& clock, Sound& sound)
    : terminal_(terminal), clock_(clock), sound_(sound) {}

void Console::clearScreen() {
  for (int number = 0; number < TextScreen::kCells; ++number) {
    screen_.cell(number) = Cell{' ', attribute_};
  }
  row_ = 1;
  column_ = 1;
  pendingWrap_ = false;
}

void Console::setCursor(int row, int column) {
  if (row < 1 || row > TextScreen::kRows || column < 1 || column > TextScreen::kColumns) {
    throw RuntimeError(kIllegalFunctionCall);
  }
  row_ = row;
  column_ = column;
  pendingWrap_ = false;
}

void Console::setCursor(int row, int column, int visible) {
  // Both checks come before any assignment, so a refused call leaves position and visibility as
  // they were.
  if (visible != 0 && visible != 1) throw RuntimeError(kIllegalFunctionCall);
  setCursor(row, column);
  cursorVisible_ = visible == 1;
}

void Console::setColor(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw RuntimeError(kIllegalFunctionCall);
  }
  // Backgrounds 8-15 are accepted but lose their high bit: 9 gives the same attribute as 1.
  attribute_ = makeAttribute(foreground, background);
}

void Console::printText(std::string_view text, bool lineEndAfter) {
  print(text, lineEndAfter, true);
}

void Console::printGlyphs(std::string_view text, bool lineEndAfter) {
  print(text, lineEndAfter, false);
}

void Console::print(std::string_view text, bool lineEndAfter, bool controlCodesAct) {
  // A text is never split to fill the rest of a line: one that does not fit
  // starts on the next row, unless it starts in column 1 anyway.
  const std::size_t room = pendingWrap_ ? 0 : static_cast<std::size_t>(81 - column_);
  // From column 75 there is room for 6 bytes, so 7 start on the next row. Control codes count
  // towards the size as well.
  if (text.size() > room && (column_ != 1 || pendingWrap_)) lineEnd();
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (controlCodesAct && isControlCode(code)) {
      controlCode(code);
    } else {
      putCharacter(code);
    }
  }
  if (lineEndAfter) lineEnd();
}

void Console::printNumber(int value, bool lineEndAfter) {
  printText(numberText(value), lineEndAfter);
}

void Console::lineEnd() {
  column_ = 1;
  pendingWrap_ = false;
  if (row_ < kLastScrollRow) {
    ++row_;
  } else {
    // On row 24 the region scrolls under the cursor; from row 25 the cursor
    // goes back into the region, which scrolls all the same.
    row_ = kLastScrollRow;
    scrollRegion();
  }
}

void Console::putCharacter(std::uint8_t character) {
  if (pendingWrap_) lineEnd();
  screen_.at(row_, column_) = Cell{character, attribute_};
  if (column_ == TextScreen::kColumns) {
    // Delaying the wrap lets a text end in column 80 of row 24 without scrolling, and a line end
    // after it moves down one row, not two.
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

void Console::controlCode(std::uint8_t code) {
  switch (code) {
    case 7:
      beep();
      break;
    case 9: {  // blanks up to the next tab stop (columns 9, 17, ...)
      if (pendingWrap_) {
        lineEnd();
        break;
      }
      // Column 9 gives stop 17. Column 78 gives 81, which no cursor reaches, so there the pending
      // wrap ends the loop.
      const int stop = ((column_ - 1) / 8 + 1) * 8 + 1;
      while (!pendingWrap_ && column_ < stop) putCharacter(' ');
      break;
    }
    case 10:
    case 13:
      lineEnd();
      break;
    case 11:
      row_ = 1;
      column_ = 1;
      pendingWrap_ = false;
      break;
    case 12:
      clearScreen();
      break;
    case 28:
      if (column_ < TextScreen::kColumns) ++column_;
      pendingWrap_ = false;
      break;
    case 29:
      // With a wrap pending the cursor counts as beyond column 80, so one step left lands on 80
      // itself.
      if (column_ > 1 && !pendingWrap_) --column_;
      pendingWrap_ = false;
      break;
    case 30:
      if (row_ > 1) --row_;
      pendingWrap_ = false;
      break;
    case 31:
      if (row_ < TextScreen::kRows) ++row_;
      pendingWrap_ = false;
      break;
    default:
      break;
  }
}

void Console::scrollRegion() {
  ++scrollCount_;
  // Runs from the top down so that each row is copied before it is overwritten; row 25 stays
  // untouched.
  for (int row = 1; row < kLastScrollRow; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      screen_.at(row, column) = screen_.at(row + 1, column);
    }
  }
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    screen_.at(kLastScrollRow, column) = Cell{' ', attribute_};
  }
}

// Unlike setCursor, checks no range and restores the pending wrap too.
void Console::moveTo(Place place) {
  row_ = place.row;
  column_ = place.column;
  pendingWrap_ = place.pendingWrap;
}

std::string Console::waitLineKey() {
  presentWith(true, insertMode_);
  return terminal_.waitKey();
}

void Console::breakProgram() {
  terminal_.flushKeys();
  insertMode_ = false;
  printText("*Break*", true);
  // Must come before the throw, or the break text would not be shown from here.
  present();
  throw ProgramExit{0};
}

void Console::putCell(int row, int column, std::uint8_t character) {
  screen_.at(row, column) = Cell{character, attribute_};
}

std::string Console::pollKey() {
  return terminal_.pollKey();
}

std::string Console::waitKey() {
  std::string key;
  // An empty answer from the terminal leads to another present and another wait.
  while (key.empty()) {
    presentWith(false, false);
    key = terminal_.waitKey();
  }
  return key;
}

void Console::playTone(int frequency, double duration) {
  // Written so that a duration that is not a number fails as well.
  if (!(duration >= 0)) throw RuntimeError(kIllegalFunctionCall);
  if (std::round(duration) >= 65536.0) throw RuntimeError(kIllegalFunctionCall);
  // Returns before the frequency check and without waiting, so a zero duration silences at once
  // whatever the frequency.
  if (duration == 0) {
    sound_.silence();
    toneEnd_ = clock_.now();
    return;
  }
  if (frequency < 0 || (frequency >= 1 && frequency <= 36) || frequency > 32767) {
    throw RuntimeError(kIllegalFunctionCall);
  }
  waitForTone();
  // A duration of 18.2 ticks becomes 1,031,250 microseconds.
  const auto length =
      static_cast<std::int64_t>(std::llround(duration * kToneStretch * kMicrosPerTick));
  sound_.play(frequency, length);
  // The clock is read again because waitForTone may have slept.
  toneEnd_ = clock_.now() + length;
}

void Console::beep() {
  waitForTone();
  presentWith(cursorVisible_, false);
  terminal_.bell();
}

void Console::waitForTone() {
  if (clock_.now() >= toneEnd_) return;
  // Shows what has been drawn so far, which would otherwise stay unseen during the sleep.
  presentWith(cursorVisible_, false);
  clock_.sleepUntil(toneEnd_);
}

void Console::present() {
  presentWith(cursorVisible_, false);
}

void Console::presentWith(bool visible, bool insertShape) {
  terminal_.present(screen_, CursorView{row_, column_, visible, insertShape});
}

}  // namespace marqueon
