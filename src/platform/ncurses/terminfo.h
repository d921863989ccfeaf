// Terminal descriptions read from the terminfo database through the curses
// library.
#pragma once

#include <optional>
#include <string>

#include "platform/terminal/terminal_capabilities.h"

namespace marqueon {

// The description the curses library has loaded for its current terminal.
TerminalCapabilities currentTerminalCapabilities();

// The description of a terminal type, looked up without touching any terminal
// (nullopt when the type is unknown). For tests and measurements.
std::optional<TerminalCapabilities> capabilitiesOfType(const char* name);

// One string capability of a terminal type, as the database holds it (""
// where the type is unknown or lacks it). For measurements.
std::string stringOfType(const char* type, const char* capability);

}  // namespace marqueon
