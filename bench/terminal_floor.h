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

// The least bytes that print the screen again on the terminal's normal
// screen at the end, rows in reading order over lines whose contents are
// unknown (the shell's, or new ones scrolled in), joined by the description's
// carriage return and a line feed, from the cursor at the first column; then
// all modes off with the terminal's own colours (sgr0, op) and the cursor
// taken back up and right to the program's cursor as the reprint does. Over
// every such drawing where, cell by cell, a cell is written in its rendition,
// or a run of blanks is erased by a count (ech) or to the end of the line
// (el, at any column, after which the cells it gave are passed) where erasing
// gives those blanks, and passed by the shortest move to the right;
// renditions change as in repaintFloor. No cursor addressing: where the rows
// are on the terminal is not known.
std::size_t reprintFloor(const TerminalCapabilities& terminal, ColourDepth depth,
                         const TextScreen& screen, const CursorView& cursor);

}  // namespace marqueon::bench
