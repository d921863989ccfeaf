// Terminal descriptions read from the terminfo database through the curses
// library.
#pragma once

#include <optional>

#include "platform/terminal/terminal_capabilities.h"

namespace marqueon {

// The description the curses library has loaded for its current terminal.
TerminalCapabilities currentTerminalCapabilities();

// The description of a terminal type, looked up without touching any terminal
// (nullopt when the type is unknown). For tests and measurements.
std::optional<TerminalCapabilities> capabilitiesOfType(const char* name);

}  // namespace marqueon
