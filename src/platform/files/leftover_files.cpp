/*
 * A writer and the clean-up meet at one flock: the writer waits for it, the clean-up only tries
 * it, and getting it means that no writer holds the file.
 */
#include "platform/files/leftover_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"

namespace marqueon {

bool lockWhileWritten(int descriptor) {
  while (flock(descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::size_t removeLeftovers(const std::filesystem::path& folder,
                            const std::function<bool(std::string_view name)>& isLeftover) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return 0;
  // The names are gathered first, so that no entry is removed while the folder is still being
  // read.
  std::vector<std::string> candidates;
  while (dirent* entry = readdir(directory)) {
    if (isLeftover(entry->d_name)) candidates.emplace_back(entry->d_name);
  }
  closedir(directory);
  return removeLeftovers(folder, candidates);
}

std::size_t removeLeftovers(const std::filesystem::path& folder,
                            const std::vector<std::string>& candidates) {
  std::size_t stayed = 0;
  for (const std::string& name : candidates) {
    const std::filesystem::path path = folder / name;
    // Closed at the end of the pass, and with it the lock.
    FileDescriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // A file that may be written but not read can still be locked through a descriptor for
    // writing.
    if (!descriptor) {
      descriptor.reset(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    }
    struct stat opened {};
    struct stat named {};
    // The name is looked up again under the lock: if a writer has renamed its file away and
    // another has begun a new one by that name, the inodes differ and the new one stays.
    if (descriptor && fstat(descriptor.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
        flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
        ::unlink(path.c_str()) == 0) {
      continue;
    }
    ++stayed;
  }
  return stayed;
}

}  // namespace marqueon
