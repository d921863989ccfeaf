// The last screen printed again on the terminal's normal screen when the
// program ends, so that it stays readable there with its colours and the
// shell's prompt follows at the program's cursor.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/terminal.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/text_screen.h"

namespace marqueon {

// The 25 rows as UTF-8 in their colours and modes, with the sequences the
// terminal's description gives: rows joined by CR LF, no line end after the
// last (so a 25-line terminal does not scroll), then the cursor moved back up
// to the cursor's row and column. The rows go over lines that hold the
// shell's old text or nothing: where the description can erase to the end of
// a line (el), each row is first erased on the background most of its blanks
// have (the current one with bce, else the terminal's own), those blanks are
// passed by moves to the right and only the rest is written, the rendition
// staying on from row to row and turned off at the end; without el every cell
// is written and the colours and modes are reset at the end of each row.
//
// Where the description lacks something: colours it cannot set and modes it
// cannot show are left out, and with no way to turn modes off (sgr0) the rows
// are plain text; up and right go by repeated single steps without the
// counted moves, and without any move to the right the cells before the
// cursor are printed again; with no way up the cursor stays on the last row.
//
// Built while the program runs, so that ending it on a signal only writes it.
std::string reprintScreen(const TextScreen& screen, const CursorView& cursor, ColourDepth depth,
                          const TerminalCapabilities& capabilities);

// reprintScreen for the screens of one terminal, one after another: a row
// whose cells and the rendition on before it are those of the last call is
// taken from then, so that a key that changes one row builds one row again.
class ScreenReprint {
 public:
  ScreenReprint(const TerminalCapabilities& capabilities, ColourDepth depth);
  ~ScreenReprint();
  ScreenReprint(const ScreenReprint&) = delete;
  ScreenReprint& operator=(const ScreenReprint&) = delete;

  std::string of(const TextScreen& screen, const CursorView& cursor);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace marqueon
