// A file given to a tool to read (an import, a collection to compare): read
// at once or refused at once, never waited on. A FIFO without a writer, or a
// device, would hold the run for ever: only a regular file is read.
#pragma once

#include <cstddef>
#include <string>

namespace marqueon {

struct InputFileRead {
  enum class Kind { regular, folder, other };
  Kind kind = Kind::regular;
  int error = 0;  // the system's error number; 0 when the file was read
};

// At most LIMIT bytes of the file at PATH (a link followed) into CONTENT.
// What is no regular file (a folder, a FIFO, a device) is opened without
// waiting and never read, and its kind says what it is.
InputFileRead readInputBytes(const std::string& path, std::size_t limit, std::string& content);

}  // namespace marqueon
