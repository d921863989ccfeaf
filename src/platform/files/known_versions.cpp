#include "platform/files/known_versions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/files/backed_up_drives.h"
#include "platform/files/state_files.h"

namespace marqueon {

namespace {

// The most a collection file can hold, and a byte more.
constexpr std::size_t kLongest = (1 + std::size_t{32767}) * 82 + 1;

int indexOf(char drive) {
  return drive >= 'A' && drive <= 'E' ? drive - 'A' : -1;
}

}  // namespace

KnownVersions::KnownVersions(std::string stateFolder)
    : folder_(stateFolder.empty() ? std::filesystem::path()
                                  : std::filesystem::path(stateFolder) / "known") {}

std::filesystem::path KnownVersions::fileOf(char drive) const {
  return folder_ / (std::string(1, drive) + ".TPK");
}

namespace {

// The copy begins with a line of the content's size and hash, so that a copy
// cut short by a crash in the middle of a write is known as none.
std::string headerOf(std::string_view content) {
  const FileStamp stamp = stampOf(content);
  char header[64];
  std::snprintf(header, sizeof header, "%016zx %016llx\n", stamp.size,
                static_cast<unsigned long long>(stamp.hash));
  return header;
}

constexpr std::size_t kHeaderLength = 34;

}  // namespace

const std::optional<std::string>& KnownVersions::last(char drive) {
  static const std::optional<std::string> none;
  const int index = indexOf(drive);
  if (index < 0 || folder_.empty()) return none;
  const auto slot = static_cast<std::size_t>(index);
  if (!looked_[slot]) {
    looked_[slot] = true;
    std::string copy;
    if (readWholeFile(fileOf(drive), copy, kLongest + kHeaderLength) &&
        copy.size() >= kHeaderLength) {
      std::string content = copy.substr(kHeaderLength);
      if (copy.compare(0, kHeaderLength, headerOf(content)) == 0)
        cached_[slot] = std::move(content);
    }
  }
  return cached_[slot];
}

void KnownVersions::remember(char drive, std::string_view content) noexcept {
  try {
    const int index = indexOf(drive);
    if (index < 0 || folder_.empty()) return;
    const auto slot = static_cast<std::size_t>(index);
    if (last(drive) == content) return;
    createStateFolders(folder_);
    // Written over in place, with no flush: the blocks a copy of about the
    // same size already has are reused, so no save waits for this one.
    const std::string copy = headerOf(content) + std::string(content);
    const std::filesystem::path target = fileOf(drive);
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return;
    std::size_t done = 0;
    while (done < copy.size()) {
      const ssize_t count =
          ::pwrite(descriptor, copy.data() + done, copy.size() - done, static_cast<off_t>(done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    const bool whole =
        done == copy.size() && ::ftruncate(descriptor, static_cast<off_t>(copy.size())) == 0;
    ::close(descriptor);
    cached_[slot] = whole ? std::optional<std::string>(content) : std::nullopt;
  } catch (...) {
    // Only a comparison is lost.
  }
}

}  // namespace marqueon
