// The real terminal: the TextScreen shown through ncurses (wide-character
// build) with code page 437 glyphs as Unicode and the PC colours, keys read
// from the terminal and decoded into the PC's key texts.
//
// While the program runs the display is the terminal's alternate screen; when
// it ends the last screen is printed again on the normal screen, cell for cell
// with its colours, and the cursor is left where the program's cursor was.
#pragma once

#include <memory>
#include <string>

#include "platform/terminal.h"

namespace marqueon {

class NcursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on the two descriptors; termName nullptr means
  // $TERM. Throws std::runtime_error when the terminal type is unknown or
  // cannot place the cursor.
  explicit NcursesTerminal(int inputFd = 0, int outputFd = 1, const char* termName = nullptr);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const TextScreen& screen, const CursorView& cursor) override;
  std::string pollKey() override;
  std::string waitKey() override;
  void flushKeys() override;
  void bell() override;

  // Gives the terminal back: modes restored, the last screen printed on the
  // normal screen, the cursor at the program's cursor or, with cursorBelow
  // (an error message follows), on a new line under the screen. The
  // destructor closes too (cursorBelow while an exception unwinds).
  void close(bool cursorBelow = false);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace marqueon
