// A zip archive in memory as minizip reads or writes a file: the bytes of a
// workbook read without a file, or the bytes of one written.
#pragma once

#include <ioapi.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace marqueon {

class MemoryZip {
 public:
  // Over `bytes`, which minizip reads and may not write.
  explicit MemoryZip(std::string_view bytes);
  // Empty, growing as minizip writes it.
  MemoryZip();
  MemoryZip(const MemoryZip&) = delete;
  MemoryZip& operator=(const MemoryZip&) = delete;

  // The functions to open it with (unzOpen2_64, zipOpen2_64); valid as long
  // as this object is.
  zlib_filefunc64_def* functions() { return &functions_; }
  // The bytes written.
  std::string take() { return std::move(written_); }

 private:
  static uLong read(voidpf, voidpf stream, void* buffer, uLong size);
  static uLong write(voidpf, voidpf stream, const void* buffer, uLong size);
  static ZPOS64_T tell(voidpf, voidpf stream);
  static long seek(voidpf, voidpf stream, ZPOS64_T offset, int origin);
  std::string_view bytes() const { return writable_ ? std::string_view(written_) : given_; }

  std::string_view given_;
  std::string written_;
  bool writable_;
  std::size_t at_ = 0;
  zlib_filefunc64_def functions_;
};

}  // namespace marqueon
