// Screens as pictures for golden tests: a console on the headless machine,
// the glyphs of a stretch of a row as UTF-8, and its attributes through a
// legend of one letter per attribute.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/text_screen.h"
#include "screen/console.h"
#include "support/headless.h"

namespace marqueon::testing {

// A console with scripted keys, a virtual clock and recorded tones.
struct ConsoleRig {
  VirtualClock clock;
  ScriptedTerminal terminal{clock};
  RecordingSound sound{clock};
  Console console{terminal, clock, sound};
};

// The glyphs of `length` cells of the row from the column (the whole row by
// default).
std::string glyphs(const TextScreen& screen, int row, int column = 1,
                   int length = TextScreen::kColumns);

// One letter per cell for its attribute, from the legend; '?' for an
// attribute the legend lacks.
std::string attributes(const TextScreen& screen, int row, int column, int length,
                       const std::map<std::uint8_t, char>& legend);

// Fills every cell of the screen with a character in an attribute.
void fillScreen(TextScreen& screen, std::uint8_t character, std::uint8_t attribute);

// A movie record as another hand may have written it: the codes that
// printText acts on (bell, tab, line feed, home, clear screen, the four
// cursor moves) in every field; a carriage return ends a record's line in the
// file, so none can stand in a loaded record.
std::string controlCodeRecord();
// The record with each of those codes replaced by a glyph of its own
// (the Greek letters E0h to E8h of code page 437, which no screen of the program shows).
std::string withStandIns(std::string_view record);
// The screen with those glyphs turned back into the codes they stand for.
TextScreen standInsReplaced(TextScreen screen);

}  // namespace marqueon::testing
