/*
 * Walks the screen row by row, passing changed cells to the sink and remembering each one sent.
 */
#include "platform/terminal/screen_diff.h"

namespace marqueon {

int ScreenDiff::update(const TextScreen& screen, CellSink& sink) {
  int sent = 0;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      if (valid_ && sent_.at(row, column) == cell) continue;
      sink.putCell(row, column, cell);
      sent_.at(row, column) = cell;
      ++sent;
    }
  }
  // Set only after the full pass; earlier, cells matching the stale copy would be skipped.
  valid_ = true;
  return sent;
}

}  // namespace marqueon
