// The data drives A: to E:, each a folder (see settings.h). File names match
// without regard to case; files the program creates get the name as given.
// Every failure raises a RuntimeError: 53 file missing, 71 drive not ready,
// 70 no permission or read-only, 61 disk full, 72 I/O error.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace marqueon {

// A file being written. Nothing reaches the file's name until close()
// succeeds: the new content is written beside the old file, flushed to the
// disk and renamed over it, so after any failure or crash the old file or the
// new one is there, whole.
class WritableFile {
 public:
  virtual ~WritableFile() = default;  // without close(): the old file stays as it was
  // Appends the bytes. On failure raises a RuntimeError and leaves the file as
  // it was before the call, so the same call can be made again.
  virtual void write(std::string_view bytes) = 0;
  // Flushes and puts the new file in place. On failure raises a RuntimeError;
  // the call can be made again.
  virtual void close() = 0;
};

class Drives {
 public:
  virtual ~Drives() = default;
  // Opens NAME on DRIVE ('A' to 'E') and returns its content, at most its
  // first `limit` bytes: reading stops there, so a file far larger than any
  // the program can hold never fills the memory.
  virtual std::string readFile(char drive, std::string_view name, std::size_t limit) = 0;
  // Opens NAME on DRIVE for writing (created or emptied when closed).
  virtual std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) = 0;
};

}  // namespace marqueon
