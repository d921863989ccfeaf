// The parts of a terminal description that the screen writer draws with:
// cursor motion, erasing, renditions and colours, as the terminfo database
// writes them (a backend fills them in; platform/ncurses reads the database).
#pragma once

#include <string>

namespace marqueon {

struct TerminalCapabilities {
  // Cursor motion; the parameterised ones as formats (see parameterised()).
  std::string cursorAddress;   // cup: row, column from 0
  std::string cursorHome;      // home
  std::string columnAddress;   // hpa: column from 0
  std::string rowAddress;      // vpa: row from 0
  std::string carriageReturn;  // cr
  std::string cursorLeft;      // cub1
  std::string cursorRight;     // cuf1
  std::string cursorDown;      // cud1
  std::string cursorUp;        // cuu1
  std::string cursorLeftBy;    // cub: count
  std::string cursorRightBy;   // cuf: count
  std::string cursorDownBy;    // cud: count
  std::string cursorUpBy;      // cuu: count
  // Erasing: the whole screen (cursor home after it), to the end of the line,
  // a number of characters from the cursor (which stays).
  std::string clearScreen;  // clear
  std::string clearToEnd;   // el
  std::string eraseChars;   // ech: count
  // Renditions.
  std::string allOff;            // sgr0
  std::string boldOn;            // bold
  std::string blinkOn;           // blink
  std::string reverseOn;         // rev
  std::string foreground;        // setaf: ANSI colour number
  std::string background;        // setab: ANSI colour number
  std::string oldForeground;     // setf: the older numbering, blue 1 and red 4
  std::string oldBackground;     // setb
  std::string originalColours;   // op
  int colours = 0;               // colors (0: none)
  bool backColourErase = false;  // bce: erased cells take the current background
  bool moveInModes = false;      // msgr: moving the cursor keeps bold, blink, reverse
  bool autoMargins = false;      // am: writing the last column wraps
  bool lateWrap = false;         // xenl: ... only at the next character
};

// A parameterised capability with its parameters filled in, by the terminfo
// parameter language (%p1, %d, %i, %+, %?...%t...%e...%;, ...), and its delays
// (padding) left out: the terminals this program meets need none. Parameters
// beyond the second are 0.
std::string parameterised(const std::string& format, int first, int second = 0);

// A capability's text with its delays left out.
std::string withoutDelays(const std::string& text);

// A single-step capability (cuu1, cuf1, ...) written `times` times; empty
// where the description lacks it.
std::string repeated(const std::string& text, int times);

// The sequences that set a terminal colour (0-15, red 1 and blue 4) as the
// foreground or the background: setaf or setab, else setf or setb with their
// own numbering; empty where the description has neither.
std::string foregroundSequence(const TerminalCapabilities& capabilities, int colour);
std::string backgroundSequence(const TerminalCapabilities& capabilities, int colour);

}  // namespace marqueon
