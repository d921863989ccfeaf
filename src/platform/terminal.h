// The keyboard and the display. Keys arrive as the PC's key texts: one
// character (its code; Enter 13, Escape 27, Backspace 8) or code 0 followed by
// the PC scan code (0 and 72 for Up, 0 and 59 for F1).
#pragma once

#include <string>

#include "platform/text_screen.h"

namespace marqueon {

struct CursorView {
  int row = 1;     // 1-25
  int column = 1;  // 1-80
  bool visible = false;
  bool insertShape = false;  // a half-height block instead of an underline
  bool operator==(const CursorView&) const = default;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the display show the screen and the cursor. Called whenever the
  // program is about to wait (for a key or a tone) and when it ends.
  virtual void present(const TextScreen& screen, const CursorView& cursor) = 0;
  // The next waiting key text, or the empty text at once when none waits.
  virtual std::string pollKey() = 0;
  // Blocks, using no processor time, until a key arrives, and returns its text.
  virtual std::string waitKey() = 0;
  // Drops every key typed but not yet read.
  virtual void flushKeys() = 0;
  // The console bell.
  virtual void bell() = 0;
};

}  // namespace marqueon
