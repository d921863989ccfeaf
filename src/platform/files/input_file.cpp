/*
 * One descriptor serves both the check of the kind and the reading, so what fstat judged is what
 * is read, even if the name comes to mean another file meanwhile.
 */
#include "platform/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_descriptor.h"

namespace marqueon {

InputFileRead readInputBytes(const std::string& path, std::size_t limit, std::string& content) {
  content.clear();
  const FileDescriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!descriptor) return {InputFileRead::Kind::regular, errno};
  struct stat status {};
  if (fstat(descriptor.get(), &status) != 0) return {InputFileRead::Kind::regular, errno};
  if (S_ISDIR(status.st_mode)) return {InputFileRead::Kind::folder, 0};
  if (!S_ISREG(status.st_mode)) return {InputFileRead::Kind::other, 0};
  char buffer[65536];
  // A longer file is cut at LIMIT with no error: with a limit of 100, files of 100 and of 101
  // bytes both give 100 bytes and error 0.
  while (content.size() < limit) {
    const ssize_t count =
        read(descriptor.get(), buffer, std::min(sizeof buffer, limit - content.size()));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return {InputFileRead::Kind::regular, errno};
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
  }
  return {};
}

}  // namespace marqueon
