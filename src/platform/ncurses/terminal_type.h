// Whether the terminal description of a type can be found and can show the
// program's screen.
#pragma once

#include <string>

namespace marqueon {

// Empty when the type is usable; else the one line that says why not: the
// type is unknown, or it has no way to place the cursor (TERM=dumb), which a
// screen of 25 rows needs. name nullptr means $TERM. Nothing is sent to the
// terminal on fd.
std::string terminalTypeProblem(const char* name, int fd);

}  // namespace marqueon
