/*
 * Loads the type's description for a moment, looks for its cursor-placing string and makes the
 * previous terminal current again.
 */
#include "platform/ncurses/terminal_type.h"

#include <cstdlib>

#include "platform/ncurses/curses_library.h"

namespace marqueon {

std::string terminalTypeProblem(const char* name, int fd) {
  const char* shown = name != nullptr ? name : std::getenv("TERM");
  const std::string quoted = std::string("\"") + (shown != nullptr ? shown : "") + "\"";
  const CursesLibrary& curses = cursesLibrary();
  // Given a status pointer, setupterm returns an error instead of printing a message and exiting.
  int status = 0;
  term* previous = *curses.currentTerm;
  if (curses.setUpTerm(name, fd, &status) != OK) {
    return "unknown terminal type " + quoted + " (see TERM)";
  }
  const char* cursorAddress = curses.string("cup");
  const bool addressable =
      cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  // set_curterm returns the terminal it replaces, here the one just loaded, which can then be
  // freed.
  term* loaded = curses.setCurrentTerm(previous);
  curses.deleteTerm(loaded);
  if (!addressable) return "the terminal type " + quoted + " cannot place the cursor (see TERM)";
  return {};
}

}  // namespace marqueon
