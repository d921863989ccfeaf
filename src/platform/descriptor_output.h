// Standard output as the tools write it: the bytes go to a file descriptor
// in blocks, through write(2), and the reason of the first write that fails
// is kept, so that the one line telling of it can name the system's reason
// even when the failure came in the middle of a long output.
#pragma once

#include <array>
#include <streambuf>

namespace marqueon {

class DescriptorOutput final : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd);
  // Writes out what is left, as a stream's end would.
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // The errno of the first write that failed, or 0. After a failure nothing
  // more is written, and the stream on this buffer goes bad.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  // Writes out what the buffer holds; false once a write has failed.
  bool drain();
  bool writeOut(const char* bytes, std::size_t count);

  int fd_;
  int error_ = 0;
  std::array<char, 1 << 16> buffer_{};
};

}  // namespace marqueon
