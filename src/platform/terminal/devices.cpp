/*
 * Passes the closing note on to the terminal restore.
 */
#include "platform/terminal/devices.h"

#include "platform/terminal/terminal_restore.h"

namespace marqueon {

void setClosingNote(std::string line) {
  terminal_restore::setClosingNote(std::move(line));
}

}  // namespace marqueon
