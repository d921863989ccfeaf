// The change tracking behind Terminal::present: what the display shows is
// remembered, and only the cells that differ are sent again.
#pragma once

#include "platform/text_screen.h"

namespace marqueon {

// Where changed cells go (the real terminal, or a recorder in tests).
class CellSink {
 public:
  virtual ~CellSink() = default;
  // Row 1-25, column 1-80.
  virtual void putCell(int row, int column, const Cell& cell) = 0;
};

class ScreenDiff {
 public:
  // Sends every cell of `screen` that differs from what was sent before (all
  // of them after invalidate() or the first time); returns how many were sent.
  int update(const TextScreen& screen, CellSink& sink);
  // The display no longer shows what was sent (cleared, resized): the next
  // update sends every cell.
  void invalidate() { valid_ = false; }
  const TextScreen& sent() const { return sent_; }

 private:
  TextScreen sent_;
  bool valid_ = false;
};

}  // namespace marqueon
