/*
 * Turns terminfo entries into plain strings, numbers and flags that outlive the library's own
 * data. currentTerminalCapabilities reads whichever terminal is current; the two lookups by type
 * make another one current, read from it, then restore the previous one and free theirs.
 */
#include "platform/ncurses/terminfo.h"

#include "platform/ncurses/curses_library.h"

namespace marqueon {
namespace {

std::string text(const char* name) {
  const char* value = cursesLibrary().string(name);
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability; both become empty.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutDelays(value);
}

bool flag(const char* name) {
  // tigetflag returns -1 for a name that is not a boolean capability, so a plain truth test would
  // take that as set.
  return cursesLibrary().flag(name) > 0;
}

}  // namespace

TerminalCapabilities currentTerminalCapabilities() {
  TerminalCapabilities c;
  c.cursorAddress = text("cup");
  c.cursorHome = text("home");
  c.columnAddress = text("hpa");
  c.rowAddress = text("vpa");
  c.carriageReturn = text("cr");
  c.cursorLeft = text("cub1");
  c.cursorRight = text("cuf1");
  c.cursorDown = text("cud1");
  c.cursorUp = text("cuu1");
  c.cursorLeftBy = text("cub");
  c.cursorRightBy = text("cuf");
  c.cursorDownBy = text("cud");
  c.cursorUpBy = text("cuu");
  c.clearScreen = text("clear");
  c.clearToEnd = text("el");
  c.eraseChars = text("ech");
  c.allOff = text("sgr0");
  c.boldOn = text("bold");
  c.blinkOn = text("blink");
  c.reverseOn = text("rev");
  c.foreground = text("setaf");
  c.background = text("setab");
  c.oldForeground = text("setf");
  c.oldBackground = text("setb");
  c.originalColours = text("op");
  const int colours = cursesLibrary().number("colors");
  // tigetnum reports an absent or non-numeric capability as a negative number, which becomes 0
  // here.
  c.colours = colours > 0 ? colours : 0;
  c.backColourErase = flag("bce");
  c.moveInModes = flag("msgr");
  c.autoMargins = flag("am");
  c.lateWrap = flag("xenl");
  return c;
}

std::optional<TerminalCapabilities> capabilitiesOfType(const char* name) {
  const CursesLibrary& curses = cursesLibrary();
  term* previous = *curses.currentTerm;
  int status = 0;
  if (curses.setUpTerm(name, -1, &status) != OK) {
    curses.setCurrentTerm(previous);
    return std::nullopt;
  }
  TerminalCapabilities capabilities = currentTerminalCapabilities();
  // The capabilities are already copied into strings, so freeing the description they came from
  // leaves them intact.
  term* loaded = curses.setCurrentTerm(previous);
  curses.deleteTerm(loaded);
  return capabilities;
}

std::string stringOfType(const char* type, const char* capability) {
  const CursesLibrary& curses = cursesLibrary();
  term* previous = *curses.currentTerm;
  int status = 0;
  if (curses.setUpTerm(type, -1, &status) != OK) {
    curses.setCurrentTerm(previous);
    return {};
  }
  const char* value = curses.string(capability);
  // Copied before deleteTerm, since the pointer may lead into the description freed there. Unlike
  // text(), this keeps any delay markers.
  std::string found =
      value != nullptr && value != reinterpret_cast<const char*>(-1) ? value : std::string();
  curses.deleteTerm(curses.setCurrentTerm(previous));
  return found;
}

}  // namespace marqueon
