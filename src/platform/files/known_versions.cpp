#include "platform/files/known_versions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/files/state_files.h"

namespace marqueon {

namespace {

// The most a collection file can hold, and a byte more.
constexpr std::size_t kLongest = (1 + std::size_t{32767}) * 82 + 1;

int indexOf(char drive) {
  return drive >= 'A' && drive <= 'E' ? drive - 'A' : -1;
}

}  // namespace

KnownVersions::KnownVersions(std::string stateFolder, Clock now)
    : folder_(stateFolder.empty() ? std::filesystem::path()
                                  : std::filesystem::path(stateFolder) / "known"),
      now_(std::move(now)) {}

std::filesystem::path KnownVersions::fileOf(char drive) const {
  return folder_ / (std::string(1, drive) + ".TPK");
}

namespace {

// A stamp as text: its size and hash in 16 hex digits each, SEPARATOR
// between them (33 characters).
constexpr std::size_t kStampTextLength = 33;

std::string stampText(const FileStamp& stamp, char separator) {
  char text[64];
  std::snprintf(text, sizeof text, "%016zx%c%016llx", stamp.size, separator,
                static_cast<unsigned long long>(stamp.hash));
  return text;
}

// The stamp TEXT begins with, written as stampText writes it; none for
// anything else.
std::optional<FileStamp> stampIn(std::string_view text, char separator) {
  if (text.size() < kStampTextLength) return std::nullopt;
  const std::string head(text.substr(0, kStampTextLength));
  unsigned long long size = 0, hash = 0;
  char between = 0;
  if (std::sscanf(head.c_str(), "%16llx%c%16llx", &size, &between, &hash) != 3 ||
      between != separator) {
    return std::nullopt;
  }
  const FileStamp stamp{static_cast<std::size_t>(size), hash};
  if (stampText(stamp, separator) != head) return std::nullopt;
  return stamp;
}

// The copy begins with a line of the content's size and hash, so that a copy
// cut short by a crash in the middle of a write is known as none.
std::string headerOf(const FileStamp& stamp) {
  return stampText(stamp, ' ') + "\n";
}

constexpr std::size_t kHeaderLength = 34;

// The stamp a copy's first line gives, when the copy is as long as it says.
std::optional<FileStamp> headerStamp(const std::filesystem::path& file) {
  const FileDescriptor descriptor(
      ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!descriptor) return std::nullopt;
  char line[kHeaderLength + 1] = {};
  struct stat status {};
  if (::pread(descriptor.get(), line, kHeaderLength, 0) != static_cast<ssize_t>(kHeaderLength) ||
      ::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  const std::optional<FileStamp> stamp = stampIn(line, ' ');
  if (!stamp || line[kHeaderLength - 1] != '\n' ||
      static_cast<std::size_t>(status.st_size) != stamp->size + kHeaderLength) {
    return std::nullopt;
  }
  return stamp;
}

constexpr const char* kStampAttribute = "user.marqueon.stamp";

long long nanosecondsOf(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

std::chrono::system_clock::time_point timeOfNanoseconds(long long nanoseconds) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(nanoseconds)));
}

// The attribute: "SIZE-HASH" in hex, then, once the file is settled, " FILE
// SIZE MODIFIED CHANGED" in decimal (the times in nanoseconds).
struct KeptAttribute {
  FileStamp stamp;
  std::optional<FileVersion> file;
};

std::optional<KeptAttribute> attributeOf(const std::filesystem::path& copy) {
  char text[160];
  const ssize_t length = ::lgetxattr(copy.c_str(), kStampAttribute, text, sizeof text - 1);
  if (length < static_cast<ssize_t>(kStampTextLength)) return std::nullopt;
  text[length] = '\0';
  const std::optional<FileStamp> stamp = stampIn(std::string_view(text, length), '-');
  if (!stamp) return std::nullopt;
  KeptAttribute kept{*stamp, std::nullopt};
  if (length == static_cast<ssize_t>(kStampTextLength)) return kept;
  unsigned long long fileNumber = 0, fileSize = 0;
  long long modified = 0, changed = 0;
  int used = 0;
  if (std::sscanf(text + kStampTextLength, " %llu %llu %lld %lld%n", &fileNumber, &fileSize,
                  &modified, &changed, &used) == 4 &&
      kStampTextLength + static_cast<std::size_t>(used) == static_cast<std::size_t>(length)) {
    kept.file =
        FileVersion{timeOfNanoseconds(modified), fileNumber, fileSize, timeOfNanoseconds(changed)};
  }
  return kept;
}

}  // namespace

void KnownVersions::lookAtKept(char drive) {
  const auto slot = static_cast<std::size_t>(indexOf(drive));
  if (stampLooked_[slot]) return;
  stampLooked_[slot] = true;
  if (const std::optional<KeptAttribute> kept = attributeOf(fileOf(drive))) {
    stamps_[slot] = kept->stamp;
    files_[slot] = kept->file;
  } else {
    stamps_[slot] = headerStamp(fileOf(drive));
  }
}

bool KnownVersions::holds(char drive, const FileStamp& stamp) {
  const int index = indexOf(drive);
  if (index < 0 || folder_.empty()) return false;
  lookAtKept(drive);
  return stamps_[static_cast<std::size_t>(index)] == stamp;
}

bool KnownVersions::holdsFile(char drive, const FileVersion& version) {
  const int index = indexOf(drive);
  if (index < 0 || folder_.empty()) return false;
  lookAtKept(drive);
  return files_[static_cast<std::size_t>(index)] == version;
}

std::string KnownVersions::attributeText(const FileStamp& stamp,
                                         const std::optional<FileVersion>& version) const {
  std::string text = stampText(stamp, '-');
  if (version && version->size == stamp.size && version->statusChanged + kSettled <= now_()) {
    text += " " + std::to_string(version->fileNumber) + " " + std::to_string(version->size) + " " +
            std::to_string(nanosecondsOf(version->modified)) + " " +
            std::to_string(nanosecondsOf(version->statusChanged));
  }
  return text;
}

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
      if (copy.compare(0, kHeaderLength, headerOf(stampOf(content))) == 0)
        cached_[slot] = std::move(content);
    }
  }
  return cached_[slot];
}

void KnownVersions::remember(char drive, std::string_view content, const FileStamp& stamp,
                             const std::optional<FileVersion>& version) noexcept {
  try {
    const int index = indexOf(drive);
    if (index < 0 || folder_.empty()) return;
    const auto slot = static_cast<std::size_t>(index);
    if (holds(drive, stamp)) {
      // The same content: the attribute learns the file's version once it is settled.
      const std::string text = attributeText(stamp, version);
      if (files_[slot] != version && text.size() > kStampTextLength &&
          ::lsetxattr(fileOf(drive).c_str(), kStampAttribute, text.data(), text.size(), 0) == 0) {
        files_[slot] = version;
      }
      return;
    }
    createStateFolders(folder_);
    // Written over in place, with no flush: the blocks a copy of about the
    // same size already has are reused, so no save waits for this one.
    const std::string copy = headerOf(stamp) + std::string(content);
    stamps_[slot].reset();
    files_[slot].reset();
    // The copy is read again when asked for.
    cached_[slot].reset();
    looked_[slot] = false;
    const std::filesystem::path target = fileOf(drive);
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return;
    // No attribute tells a version while the copy is being written.
    if (::fremovexattr(descriptor, kStampAttribute) != 0 && errno != ENODATA && errno != ENOTSUP) {
      ::close(descriptor);
      return;
    }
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
    if (whole) {
      const std::string text = attributeText(stamp, version);
      stamps_[slot] = stamp;
      if (::fsetxattr(descriptor, kStampAttribute, text.data(), text.size(), 0) == 0 &&
          text.size() > kStampTextLength) {
        files_[slot] = version;
      }
    }
    ::close(descriptor);
  } catch (...) {
    // Only a comparison is lost.
  }
}

}  // namespace marqueon
