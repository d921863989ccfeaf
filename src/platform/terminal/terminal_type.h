// Whether the terminal description of a type can be found.
#pragma once

namespace marqueon {

// name nullptr means $TERM. Nothing is sent to the terminal on fd.
bool terminalTypeKnown(const char* name, int fd);

}  // namespace marqueon
