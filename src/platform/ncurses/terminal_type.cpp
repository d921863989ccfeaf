/*
 * Loads a terminal description just long enough to ask for its cursor addressing, then puts the
 * previous one back and frees the one it loaded.
 */
#include "platform/ncurses/terminal_type.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace marqueon {

std::string terminalTypeProblem(const char* name, int fd) {
  const char* shown = name != nullptr ? name : std::getenv("TERM");
  const std::string quoted = std::string("\"") + (shown != nullptr ? shown : "") + "\"";
  int status = 0;
  TERMINAL* previous = cur_term;
  // With a status pointer given, setupterm returns its error instead of printing a message and
  // ending the process.
  if (setupterm(name, fd, &status) != OK) return "unknown terminal type " + quoted + " (see TERM)";
  const char* cursorAddress = tigetstr("cup");
  const bool addressable =
      cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  TERMINAL* loaded = set_curterm(previous);
  del_curterm(loaded);
  if (!addressable) return "the terminal type " + quoted + " cannot place the cursor (see TERM)";
  return {};
}

}  // namespace marqueon
