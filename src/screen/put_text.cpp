#include "screen/put_text.h"

#include <cstdint>

namespace marqueon {

void putText(TextScreen& screen, std::string_view text, int row, int column) {
  // Cells follow each other in reading order, so a long text runs on into
  // the next row; nothing is ever written outside the screen's cells.
  std::int64_t cell = (std::int64_t{row} - 1) * TextScreen::kColumns + (std::int64_t{column} - 1);
  for (char c : text) {
    if (cell >= TextScreen::kCells) break;
    if (cell >= 0) screen.cell(static_cast<int>(cell)).character = static_cast<std::uint8_t>(c);
    ++cell;
  }
}

}  // namespace marqueon
