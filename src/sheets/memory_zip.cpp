/*
 * Lets minizip work on bytes in memory through file callbacks. The object is its own stream:
 * opening hands back the opaque pointer, which each later callback casts to it. Reads, writes and
 * seeks share one position, kept between zero and the current size.
 */
#include "sheets/memory_zip.h"

#include <algorithm>
#include <cstring>

namespace marqueon {
namespace {

voidpf openSelf(voidpf opaque, const void*, int) {
  return opaque;
}

int nothingToDo(voidpf, voidpf) {
  return 0;
}

}  // namespace

MemoryZip::MemoryZip(std::string_view bytes)
    : given_(bytes), writable_(false), functions_{openSelf, read,        write,       tell,
                                                  seek,     nothingToDo, nothingToDo, this} {}

MemoryZip::MemoryZip()
    : writable_(true), functions_{openSelf, read,        write,       tell,
                                  seek,     nothingToDo, nothingToDo, this} {}

uLong MemoryZip::read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto& zip = *static_cast<MemoryZip*>(stream);
  const std::string_view bytes = zip.bytes();
  // Near the end a read comes back short: 16 asked with 10 left gives 10.
  const std::size_t count = std::min<std::size_t>(size, bytes.size() - zip.at_);
  std::memcpy(buffer, bytes.data() + zip.at_, count);
  zip.at_ += count;
  return static_cast<uLong>(count);
}

uLong MemoryZip::write(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto& zip = *static_cast<MemoryZip*>(stream);
  if (!zip.writable_) return 0;
  // Grows only past the end, so patching earlier bytes keeps those after them.
  if (zip.written_.size() < zip.at_ + size) zip.written_.resize(zip.at_ + size);
  std::memcpy(zip.written_.data() + zip.at_, buffer, size);
  zip.at_ += size;
  return size;
}

ZPOS64_T MemoryZip::tell(voidpf, voidpf stream) {
  return static_cast<MemoryZip*>(stream)->at_;
}

long MemoryZip::seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto& zip = *static_cast<MemoryZip*>(stream);
  const std::size_t size = zip.bytes().size();
  std::size_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = zip.at_;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = size;
  // Offsets are unsigned, so from the end only 0 passes. At 40 of 100 bytes, 60 more is accepted;
  // 61 fails and leaves the position unchanged.
  if (offset > size - base) return -1;
  zip.at_ = base + static_cast<std::size_t>(offset);
  return 0;
}

}  // namespace marqueon
