// The direct text writer: puts a text's characters straight into the cells of
// the screen, keeping each cell's attribute. It never moves the cursor and
// never scrolls; a text that runs past column 80 goes on in the next row.
#pragma once

#include <string_view>

#include "platform/text_screen.h"

namespace marqueon {

void putText(TextScreen& screen, std::string_view text, int row, int column);

}  // namespace marqueon
