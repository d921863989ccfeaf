// The program's colours by name: one table for the colour scheme and one for
// monochrome, chosen once at start-up. A colour pair is a foreground 0-31
// (16-31 blink) and a background 0-15, as Console::setColor takes them.
#pragma once

namespace marqueon {

struct Colours {
  int foreground = 7;
  int background = 0;
  bool operator==(const Colours&) const = default;
};

// Light grey on black: the screen before a scheme is chosen, the refusal of
// a drive, the closing screen and the last message of a run that cannot go on.
inline constexpr Colours kPlainColours{7, 0};

struct ColourScheme {
  Colours screen;   // the title screen and what is drawn over it without a box
  Colours menuBox;  // the main menu's box
  Colours box;      // every other box: the entry form, the notices, the choices
  Colours entry;    // the text typed into the entry form's fields
  Colours caption;  // a command's blinking caption on row 25
  Colours message;  // the error messages on row 25
  bool operator==(const ColourScheme&) const = default;
};

inline constexpr ColourScheme kColourScheme{
    .screen = {3, 1},    // cyan on blue
    .menuBox = {14, 5},  // yellow on magenta
    .box = {14, 4},      // yellow on red
    .entry = {14, 4},    // yellow on red
    .caption = {30, 4},  // blinking yellow on red
    .message = {30, 4},  // blinking yellow on red
};

inline constexpr ColourScheme kMonochromeScheme{
    .screen = kPlainColours,
    .menuBox = kPlainColours,
    .box = kPlainColours,
    .entry = kPlainColours,
    .caption = {23, 0},  // blinking light grey on black
    .message = kPlainColours,
};

}  // namespace marqueon
