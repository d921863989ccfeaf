// The text display: 25 rows of 80 cells, each a code page 437 character byte
// and a PC attribute byte. The console services and the two screen primitives
// write it; the terminal shows it.
#pragma once

#include <array>
#include <cstdint>

namespace marqueon {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  bool operator==(const Cell&) const = default;
};

// The attribute byte for a colour pair: background's low three bits in bits
// 4-6, foreground's low four bits in bits 0-3, blink (bit 7) when the
// foreground is 16-31.
constexpr std::uint8_t makeAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15) |
                                   ((foreground & 16) ? 128 : 0));
}

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kCells = kRows * kColumns;

  // Row 1-25, column 1-80.
  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

  // Cell number in reading order, 0 at the top left.
  Cell& cell(int number) { return cells_[static_cast<std::size_t>(number)]; }
  const Cell& cell(int number) const { return cells_[static_cast<std::size_t>(number)]; }

  bool operator==(const TextScreen&) const = default;

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  std::array<Cell, kCells> cells_{};
};

}  // namespace marqueon
