// The floor of the terminal figures: the fewest bytes that draw a screen on a
// terminal whose contents, cursor and rendition are unknown (as after a
// resize), found by trying every drawing that goes through the cells in
// reading order with the sequences of the terminal's description.
#pragma once

#include <cstddef>

#include "platform/terminal.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/text_screen.h"

namespace marqueon::bench {

// The least bytes over every such drawing: a clear first or not (in any
// rendition); then, cell by cell, a cell written in its rendition, passed by
// a cursor move where it shows what it should, or a run of blanks erased (to
// the end of the row, or a count of them) where erasing gives those blanks;
// rendition changes as the shortest sequence (all modes off before one is
// turned off, sequences of the ESC [ ... m kind joined into one); every
// cursor move as the shortest the description offers; the cursor taken to
// the program's cursor at the end. Found as a shortest path over the states
// (next cell, rendition on, cursor known there or not), every step one of
// those above; sequences outside them (repeating a character, inserting or
// deleting, scrolling) are not counted.
std::size_t repaintFloor(const TerminalCapabilities& terminal, ColourDepth depth,
                         const TextScreen& screen, const CursorView& cursor);

}  // namespace marqueon::bench
