#include "platform/files/state_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/file_descriptor.h"
#include "platform/files/leftover_files.h"

namespace marqueon {

namespace fs = std::filesystem;

std::string systemMessage(const fs::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

// Reads a regular file as far as `limit` bytes; false (with errno set) on
// failure, EINVAL for what is no regular file. A FIFO or a device is opened
// without waiting and never read.
bool readWholeFile(const fs::path& path, std::string& content, std::size_t limit) {
  int error = 0;
  {
    const FileDescriptor descriptor(
        open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!descriptor) return false;
    struct stat status {};
    if (fstat(descriptor.get(), &status) != 0) return false;
    if (!S_ISREG(status.st_mode)) {
      errno = EINVAL;
      return false;
    }
    // Read straight into the text, made as long as the file says it is and
    // a byte more, so that one read takes it whole and the next finds its end.
    content.assign(
        std::min(limit, static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1), '\0');
    std::size_t length = 0;
    while (length < limit) {
      if (length == content.size()) content.resize(std::min(limit, 2 * content.size()));
      const ssize_t count =
          read(descriptor.get(), content.data() + length, content.size() - length);
      if (count < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      if (count == 0) break;
      length += static_cast<std::size_t>(count);
    }
    content.resize(length);
  }
  if (error == 0) return true;
  errno = error;  // as the read left it, whatever the close did
  return false;
}

// Creates the folder and those above it that are missing, each for this user only.
void createStateFolders(const fs::path& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) throw std::runtime_error(folder.string() + ": not a folder");
    return;
  }
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    createStateFolders(folder.parent_path());
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error(systemMessage(folder, errno));
  }
}

// Writes the content to a new file of that name, whole and on the disk, with
// TIME as its file time, or throws; nothing is left behind on failure. The
// new file is locked while it is written, so the clean-up of another run
// leaves it alone.
void writeNewStateFile(const fs::path& folder, const std::string& name, std::string_view content,
                       std::chrono::system_clock::time_point time) {
  const fs::path temporary = folder / ("." + name + std::string(kNewFileSuffix));
  const fs::path target = folder / name;
  int error = 0;
  {
    FileDescriptor descriptor;
    for (int attempt = 0;; ++attempt) {
      descriptor.reset(
          open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
      if (!descriptor) throw std::runtime_error(systemMessage(temporary, errno));
      // Taken for a leftover by another run in the moment before the lock:
      // then it is gone, and it is made again.
      struct stat status {};
      if (lockWhileWritten(descriptor.get()) && fstat(descriptor.get(), &status) == 0 &&
          status.st_nlink == 0 && attempt < 10) {
        continue;
      }
      break;
    }
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t written = write(descriptor.get(), content.data() + done, content.size() - done);
      if (written < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      done += static_cast<std::size_t>(written);
    }
    // The time it was made, to the nanosecond the clock gives.
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
    const timespec stamp{static_cast<time_t>(sinceEpoch.count() / 1'000'000'000),
                         static_cast<long>(sinceEpoch.count() % 1'000'000'000)};
    const timespec times[2] = {stamp, stamp};
    if (error == 0 && futimens(descriptor.get(), times) != 0) error = errno;
    if (error == 0 && fsync(descriptor.get()) != 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw std::runtime_error(systemMessage(target, error));
  }
}

}  // namespace marqueon
