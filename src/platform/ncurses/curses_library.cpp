/*
 * Fills one table of typed pointers from a curses library loaded by name at run time. The first
 * call to cursesLibrary builds it through loadCurses, which has bind look up each name; later
 * calls return the same object. A name that cannot be found ends the build with an exception, so
 * callers never see a half-filled table.
 */
#include "platform/ncurses/curses_library.h"

#include <stdexcept>
#include <string>

#include "platform/loadable_module.h"

namespace marqueon {

namespace {

constexpr const char* kCursesLibrary = "libncursesw.so.6";

// NAME of the library into ADDRESS (a function or a variable's address).
template <typename Address>
void bind(Address& address, const char* name) {
  const ModuleEntry found = loadLibraryEntry(kCursesLibrary, name);
  if (found.address == nullptr) {
    throw std::runtime_error(std::string("the curses library ") + kCursesLibrary +
                             " cannot be used: " + found.problem);
  }
  // The cast takes its type from the member, so nothing checks that the name passed really matches
  // it.
  address = reinterpret_cast<Address>(const_cast<void*>(found.address));
}

CursesLibrary loadCurses() {
  CursesLibrary c;
  bind(c.newterm, "newterm");
  bind(c.setTerm, "set_term");
  bind(c.deleteScreen, "delscreen");
  bind(c.endWindow, "endwin");
  bind(c.update, "doupdate");
  bind(c.refreshLater, "wnoutrefresh");
  bind(c.addText, "waddnstr");
  bind(c.eraseWindow, "werase");
  bind(c.moveTo, "wmove");
  bind(c.clearWhole, "clearok");
  bind(c.raw, "raw");
  bind(c.noEcho, "noecho");
  bind(c.noNewLine, "nonl");
  bind(c.meta, "meta");
  bind(c.keypad, "keypad");
  bind(c.interruptFlush, "intrflush");
  bind(c.typeahead, "typeahead");
  bind(c.scrolling, "scrollok");
  bind(c.hasColours, "has_colors");
  bind(c.startColours, "start_color");
  bind(c.assumeDefaultColours, "assume_default_colors");
  bind(c.resize, "resizeterm");
  bind(c.beep, "beep");
  bind(c.setUpTerm, "setupterm");
  bind(c.setCurrentTerm, "set_curterm");
  bind(c.deleteTerm, "del_curterm");
  bind(c.flag, "tigetflag");
  bind(c.number, "tigetnum");
  bind(c.string, "tigetstr");
  bind(c.parameters, "tiparm");
  // From here on the names are variables: the table keeps their addresses, so each dereference
  // reads the library's current value.
  bind(c.standardScreen, "stdscr");
  bind(c.currentScreen, "curscr");
  bind(c.colours, "COLORS");
  bind(c.colourPairs, "COLOR_PAIRS");
  bind(c.rowCount, "LINES");
  bind(c.columnCount, "COLS");
  bind(c.currentTerm, "cur_term");
  return c;
}

}  // namespace

const CursesLibrary& cursesLibrary() {
  // If loadCurses throws, the static stays uninitialised and the next call tries again.
  static const CursesLibrary library = loadCurses();
  return library;
}

}  // namespace marqueon
