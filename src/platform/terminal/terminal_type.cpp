/*
 * Tries to load the description, and on success reinstates the previous current terminal before
 * freeing the one just loaded.
 */
#include "platform/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>

namespace marqueon {

bool terminalTypeKnown(const char* name, int fd) {
  int status = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(name, fd, &status) != OK) return false;
  TERMINAL* loaded = set_curterm(previous);
  del_curterm(loaded);
  return true;
}

}  // namespace marqueon
