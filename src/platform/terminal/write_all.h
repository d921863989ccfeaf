// Bytes written straight to a descriptor, past any buffering.
#pragma once

#include <string_view>

namespace marqueon {

// Writes all the bytes, again after a signal interrupts; stops at the first
// error. Safe inside a signal handler.
void writeAll(int fd, std::string_view bytes);

}  // namespace marqueon
