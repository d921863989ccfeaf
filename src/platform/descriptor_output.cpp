/*
 * Collects stream output in a fixed buffer and sends it to a descriptor when the buffer is full,
 * on a flush and at destruction. The first write error stays in error_, and from then on nothing
 * more is written.
 */
#include "platform/descriptor_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace marqueon {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::~DescriptorOutput() {
  // A failure here goes unreported, so a caller who must know flushes first.
  drain();
}

bool DescriptorOutput::writeOut(const char* bytes, std::size_t count) {
  while (count > 0 && error_ == 0) {
    const ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
      // A signal came before any byte was written: the same bytes are tried again.
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return error_ == 0;
}

bool DescriptorOutput::drain() {
  const bool ok = writeOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // Empties the buffer even after a failure, dropping what was not written.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return ok;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize DescriptorOutput::xsputn(const char* bytes, std::streamsize count) {
  if (error_ != 0) return 0;
  const auto size = static_cast<std::size_t>(count);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), bytes, size);
    pbump(static_cast<int>(count));
    return count;
  }
  // A long text goes out at once, after what the buffer holds.
  if (!drain() || !writeOut(bytes, size)) return 0;
  return count;
}

int DescriptorOutput::sync() {
  return drain() ? 0 : -1;
}

}  // namespace marqueon
