// The last screen printed again on the terminal's normal screen when the
// program ends, so that it stays readable there with its colours and the
// shell's prompt follows at the program's cursor.
#pragma once

#include <string>

#include "platform/terminal.h"
#include "platform/terminal/cell_style.h"
#include "platform/text_screen.h"

namespace marqueon {

// The 25 rows as UTF-8 with standard colour sequences (rows joined by CR LF,
// no line end after the last, so a 25-line terminal does not scroll), the
// colours reset, then the cursor moved back up to the cursor's row and column.
std::string reprintScreen(const TextScreen& screen, const CursorView& cursor, ColourDepth depth);

}  // namespace marqueon
