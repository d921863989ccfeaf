#include "platform/files/known_versions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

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

const std::optional<std::string>& KnownVersions::last(char drive) {
  static const std::optional<std::string> none;
  const int index = indexOf(drive);
  if (index < 0 || folder_.empty()) return none;
  const auto slot = static_cast<std::size_t>(index);
  if (!looked_[slot]) {
    looked_[slot] = true;
    std::string content;
    if (readWholeFile(fileOf(drive), content, kLongest) && content.size() < kLongest) {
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
    const std::filesystem::path target = fileOf(drive);
    const std::filesystem::path temporary =
        folder_ / ("." + target.filename().string() + std::string(kNewFileSuffix));
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return;
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t count = ::write(descriptor, content.data() + done, content.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    if (done != content.size() || std::rename(temporary.c_str(), target.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return;
    }
    cached_[slot] = std::string(content);
  } catch (...) {
    // Only a comparison is lost.
  }
}

}  // namespace marqueon
