// A small emulated terminal for the tests of what is sent to the real one:
// it does what the bytes say for the sequences of the descriptions tested,
// and fails the test on anything else.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/text_screen.h"

namespace marqueon::testing {

// A terminal that does what the bytes sent to it say, for the sequences of the
// descriptions tested here; anything else fails the test. Erasing takes the
// current background only where the description says it does (bce).
class Emulator {
 public:
  struct Shown {
    char32_t glyph = U' ';
    CellStyle style{-1, -1, false, false, false};
    bool operator==(const Shown&) const = default;
  };

  explicit Emulator(bool backColourErase = true) : backColourErase_(backColourErase) {}

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        i = escape(bytes, i);
      } else if (c == '\r') {
        column_ = 0, ++i;
      } else if (c == '\n') {
        ASSERT_LT(row_, 24) << "a line feed on the last row scrolls";
        ++row_, ++i;
      } else if (c == '\b') {
        ASSERT_GT(column_, 0);
        --column_, ++i;
      } else if (c == 0x0f) {
        ++i;  // the first character set, which is in use anyway
      } else {
        ASSERT_GE(c, 0x20u) << "control " << int(c);
        ASSERT_LT(column_, 80) << "a character past the last column wraps";
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t glyph = length == 1 ? c : (c & (0xFF >> (length + 1)));
        for (std::size_t k = 1; k < length; ++k) glyph = (glyph << 6) | (bytes[i + k] & 0x3F);
        cells_[row_][column_] = {glyph, style_};
        ++column_;
        i += length;
      }
    }
  }
  // Every cell showing the glyph in the terminal's own colours: lines that
  // hold something already, as the shell's do.
  void fillWith(char32_t glyph) {
    for (auto& row : cells_) {
      for (Shown& cell : row) cell = {glyph, {-1, -1, false, false, false}};
    }
  }
  const Shown& at(int row, int column) const { return cells_[row - 1][column - 1]; }
  int row() const { return row_ + 1; }
  int column() const { return column_ + 1; }
  // The colours and modes characters written now would take.
  const CellStyle& style() const { return style_; }

 private:
  std::size_t escape(const std::string& bytes, std::size_t i) {
    if (bytes.compare(i, 3, "\x1b(B") == 0) return i + 3;
    if (bytes.compare(i, 2, "\x1bM") == 0) {  // reverse index: up a row
      EXPECT_GT(row_, 0);
      --row_;
      return i + 2;
    }
    EXPECT_EQ(bytes[i + 1], '[') << bytes.substr(i, 8);
    std::size_t end = i + 2;
    std::vector<int> numbers{0};
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
      if (bytes[end] == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (bytes[end] - '0');
      }
      ++end;
    }
    const char command = bytes[end];
    const int n = std::max(numbers[0], 1);
    switch (command) {
      case 'H':
        row_ = n - 1, column_ = numbers.size() > 1 ? std::max(numbers[1], 1) - 1 : 0;
        break;
      case 'G':
        column_ = n - 1;
        break;
      case 'd':
        row_ = n - 1;
        break;
      case 'A':
        row_ -= n;
        break;
      case 'B':
        row_ += n;
        break;
      case 'C':
        column_ += n;
        break;
      case 'D':
        column_ -= n;
        break;
      case 'K':
        erase(row_, column_, 80 - column_);
        break;
      case 'X':
        erase(row_, column_, n);
        break;
      case 'J':
        // 2: the whole screen; 0: from the cursor on, which the writer sends
        // only at the top left corner.
        EXPECT_TRUE(numbers[0] == 2 || (numbers[0] == 0 && row_ == 0 && column_ == 0));
        for (int r = 0; r < 25; ++r) erase(r, 0, 80);
        break;
      case 'm':
        for (int p : numbers) rendition(p);
        break;
      default:
        ADD_FAILURE() << "sequence " << bytes.substr(i, end + 1 - i);
    }
    if (std::string_view("HGdABCD").find(command) != std::string_view::npos) {
      EXPECT_TRUE(row_ >= 0 && row_ < 25 && column_ >= 0 && column_ < 80) << command;
    }
    return end + 1;
  }
  void erase(int row, int column, int count) {
    const int background = backColourErase_ ? style_.background : -1;
    for (int c = column; c < std::min(80, column + count); ++c) {
      cells_[row][c] = {U' ', {-1, background, false, false, false}};
    }
  }
  void rendition(int p) {
    if (p == 0) style_ = {-1, -1, false, false, false};
    if (p == 1) style_.bold = true;
    if (p == 5) style_.blink = true;
    if (p == 7) style_.reverse = true;
    if (p >= 30 && p <= 37) style_.foreground = p - 30;
    if (p >= 90 && p <= 97) style_.foreground = p - 90 + 8;
    if (p >= 40 && p <= 47) style_.background = p - 40;
    if (p == 39) style_.foreground = -1;
    if (p == 49) style_.background = -1;
  }

  bool backColourErase_;
  Shown cells_[25][80];
  int row_ = 0, column_ = 0;
  CellStyle style_{-1, -1, false, false, false};  // the terminal's own colours
};

// What the emulator must show for the cell: the character and its style
// (less a mode the terminal cannot show); for a blank in no mode its
// background alone (its foreground does not show, and erasing gives none).
inline void expectShows(const Emulator& terminal, const TextScreen& screen,
                        const TerminalCapabilities& description, ColourDepth depth,
                        const std::string& step) {
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      CellStyle style = styleOf(cell.attribute, depth);
      style.bold = style.bold && !description.boldOn.empty();
      style.blink = style.blink && !description.blinkOn.empty();
      style.reverse = style.reverse && !description.reverseOn.empty();
      const Emulator::Shown& shown = terminal.at(row, column);
      ASSERT_EQ(shown.glyph, cp437ToUnicode(cell.character)) << step << " " << row << "," << column;
      if (shown.glyph == U' ' && !style.blink && !style.bold && !style.reverse) {
        ASSERT_EQ(shown.style.background, style.background) << step << " " << row << "," << column;
        ASSERT_FALSE(shown.style.blink || shown.style.bold || shown.style.reverse)
            << step << " " << row << "," << column;
      } else {
        ASSERT_EQ(shown.style, style) << step << " " << row << "," << column;
      }
    }
  }
}

}  // namespace marqueon::testing
