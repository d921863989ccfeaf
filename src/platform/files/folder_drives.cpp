#include "platform/files/folder_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/file_time.h"
#include "platform/files/leftover_files.h"
#include "platform/files/state_files.h"
#include "platform/memory_pages.h"
#include "platform/runtime_error.h"

namespace marqueon {

namespace {

namespace fs = std::filesystem;

// The program's error number for what the system reported.
int errorNumberOf(int systemError) {
  switch (systemError) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE:
      return kDiskNotReady;
    case ENAMETOOLONG:
      return kBadFileName;
    default:
      return kDiskMediaError;
  }
}

// What the system reported in a few words, where the error's own text would
// leave the cause unsaid or name a wrong one; empty where it says it all.
std::string reasonOf(int systemError) {
  switch (systemError) {
    case ENOENT:
    case EACCES:
    case EPERM:
    case ENOSPC:
    case EIO:
      return {};
    case ENOTDIR:
      return "a file in the path";
    case EROFS:
      return "read-only disk";
    case EISDIR:
      return "a folder";
    case ETXTBSY:
      return "file busy";
    case EDQUOT:
      return "quota full";
    case EFBIG:
      return "file too large";
    case ENAMETOOLONG:
      return "name too long";
    case ELOOP:
      return "too many links";
    default:
      return std::strerror(systemError);
  }
}

[[noreturn]] void raiseSystemError(int systemError, const fs::path& path) {
  throw RuntimeError(errorNumberOf(systemError), path.string() + ": " + std::strerror(systemError),
                     reasonOf(systemError));
}

[[noreturn]] void failWith(int errorNumber, const fs::path& path, const std::string& what) {
  throw RuntimeError(errorNumber, path.string() + ": " + what, what);
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

int driveIndex(char drive) {
  char letter = upper(drive);
  if (letter < 'A' || letter > 'E') {
    throw RuntimeError(kIllegalFunctionCall, std::string("no drive ") + drive + ":");
  }
  return letter - 'A';
}

// A file name on a drive names a file in the drive's folder and nothing else.
void checkName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    throw RuntimeError(kIllegalFunctionCall, "not a file name: " + std::string(name));
  }
}

// The name under which the folder holds NAME, matched without regard to
// case; an exact match wins, then the first in byte order. nullopt when no
// entry matches; the system's error when the folder cannot be listed. A
// second entry that matches too goes to `other` (empty when there is none).
std::optional<std::string> findEntry(const fs::path& folder, std::string_view name, int& error,
                                     std::string& other,
                                     const std::function<bool(std::string_view)>& isLeftover = {},
                                     std::vector<std::string>* leftovers = nullptr) {
  error = 0;
  other.clear();
  // The entries are read with getdents64 into a buffer of this frame: every
  // load and save lists the folder, and opendir would take and give back a
  // buffer of 32 KiB from the heap each time.
  const FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory) {
    error = errno;
    return std::nullopt;
  }
  std::vector<std::string> matches;
  alignas(dirent64) char entries[16384];
  for (;;) {
    const ssize_t length = getdents64(directory.get(), entries, sizeof entries);
    if (length < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return std::nullopt;
    }
    if (length == 0) break;
    for (ssize_t offset = 0; offset < length;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      if (sameName(entry->d_name, name)) matches.emplace_back(entry->d_name);
      if (leftovers != nullptr && isLeftover(entry->d_name)) leftovers->emplace_back(entry->d_name);
      offset += entry->d_reclen;
    }
  }
  if (matches.empty()) return std::nullopt;
  std::sort(matches.begin(), matches.end());
  const auto exact = std::find(matches.begin(), matches.end(), name);
  const std::string found = exact != matches.end() ? *exact : matches.front();
  if (matches.size() > 1) other = found == matches.front() ? matches[1] : matches.front();
  return found;
}

// Where NAME is to be read: the matching entry, or the name as given when the
// folder may be searched but not listed. Two entries that match raise
// NameClash, naming both in byte order.
std::optional<fs::path> locate(const fs::path& folder, std::string_view name) {
  int error = 0;
  std::string other;
  std::optional<std::string> entry = findEntry(folder, name, error, other);
  if (entry && !other.empty()) {
    const auto [first, second] = std::minmax(*entry, other);
    throw NameClash(folder.string(), first, second);
  }
  if (entry) return folder / *entry;
  if (error == EACCES) return folder / std::string(name);
  if (error != 0) raiseSystemError(error, folder);
  return std::nullopt;
}

// Whether the folder is there; false when it is yet to be made. A mapped
// folder that is missing is a drive without its disk, and a folder that can
// never be made (a file in its place or in its path) is not ready either.
bool folderExists(const fs::path& folder, bool mapped) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) raiseSystemError(error, folder);
    struct stat linkStatus {};
    if (lstat(folder.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
      // A link to a stick that is not plugged in: the disk is not in.
      failWith(kDiskNotReady, folder, "a link to a missing folder");
    }
    if (mapped) failWith(kDiskNotReady, folder, "folder missing");
    if (error == ENOTDIR) failWith(kDiskNotReady, folder, "a file stands in its path");
    return false;
  }
  if (!S_ISDIR(status.st_mode)) failWith(kDiskNotReady, folder, "not a folder");
  return true;
}

// Creates the folder and the folders above it, each for this user only.
void createFolders(const fs::path& folder) {
  if (folder.empty() || folderExists(folder, false)) return;
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    createFolders(folder.parent_path());
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) raiseSystemError(errno, folder);
}

// The new file of a save is named so that no file of the user's plausibly
// shares its name: the clean-up after a killed save removes only such names.
constexpr std::string_view kTemporaryMarker = ".tpk320-new-";
constexpr std::string_view kTemporaryDigits = "0123456789abcdef";
constexpr std::size_t kTemporarySuffixLength = 16;

std::string temporaryName(const std::string& target) {
  std::random_device random;
  std::string suffix;
  for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) {
    suffix += kTemporaryDigits[random() % kTemporaryDigits.size()];
  }
  return "." + target + std::string(kTemporaryMarker) + suffix;
}

// Whether NAME is one that temporaryName() gives for some file: the drive
// holds the new files of both data files, in whatever case each is named.
bool isTemporaryName(std::string_view name) {
  const std::size_t tail = kTemporaryMarker.size() + kTemporarySuffixLength;
  if (name.size() < 2 + tail || name[0] != '.') return false;
  return name.substr(name.size() - tail, kTemporaryMarker.size()) == kTemporaryMarker &&
         name.substr(name.size() - kTemporarySuffixLength).find_first_not_of(kTemporaryDigits) ==
             std::string_view::npos;
}

// The path that a link names, as text for a message.
std::string linkText(const fs::path& link) {
  std::error_code ignored;
  return fs::read_symlink(link, ignored).string();
}

// Where a data file of FOLDER is read or written: the path itself, or for a
// link its target once that is known to lie inside the folder (a drive
// folder that is itself a link counts as where it leads). A dangling link is
// a drive not ready: the disk it leads to is not in. A link out of the folder
// raises ForeignLink, so a prepared disk cannot make a save write elsewhere.
fs::path followWithinFolder(const fs::path& folder, const fs::path& path) {
  struct stat linkStatus {};
  if (lstat(path.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) return path;
  auto resolve = [](const fs::path& link) -> std::optional<fs::path> {
    char* resolved = realpath(link.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    fs::path result(resolved);
    std::free(resolved);
    return result;
  };
  const std::optional<fs::path> target = resolve(path);
  if (!target) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      failWith(kDiskNotReady, path, "a link to " + linkText(path) + ", which is missing");
    }
    raiseSystemError(error, path);
  }
  const std::optional<fs::path> home = resolve(folder);
  if (!home) raiseSystemError(errno, folder);
  const auto [inHome, inTarget] =
      std::mismatch(home->begin(), home->end(), target->begin(), target->end());
  if (inHome != home->end() || inTarget == target->end()) {
    throw ForeignLink(path.string(), target->string());
  }
  return *target;
}

// The process that holds the flock on the open file, as the kernel lists it
// in /proc/locks ("1: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF", device
// numbers in hex); 0 when it cannot be told. Where the device numbers seen
// here and there differ (some file systems), the inode alone decides when
// exactly one lock has it.
long lockHolder(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return 0;
  std::ifstream locks("/proc/locks");
  std::string line;
  long exact = 0;
  long byInode = 0;
  int inodeMatches = 0;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, device;
    long pid = 0;
    if (!(fields >> number >> kind) || kind != "FLOCK") continue;  // "->" marks a waiter
    if (!(fields >> mode >> access >> pid >> device)) continue;
    unsigned devMajor = 0, devMinor = 0;
    unsigned long inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%lu", &devMajor, &devMinor, &inode) != 3) continue;
    if (inode != status.st_ino) continue;
    ++inodeMatches;
    byInode = pid;
    if (devMajor == major(status.st_dev) && devMinor == minor(status.st_dev)) exact = pid;
  }
  if (exact != 0) return exact;
  return inodeMatches == 1 ? byInode : 0;
}

// The new file of a save, made beside its target under a name of its own,
// with the replaced file's owner, group and permissions where it had them.
struct NewFile {
  struct Kept {
    std::optional<mode_t> mode;
    std::optional<std::pair<uid_t, gid_t>> owner;
  };
  FileDescriptor descriptor;
  fs::path path;
};

NewFile createNewFile(const fs::path& home, const std::string& base, std::optional<mode_t> mode,
                      std::optional<std::pair<uid_t, gid_t>> owner) {
  for (int attempt = 0;; ++attempt) {
    fs::path temporary = home / temporaryName(base);
    FileDescriptor descriptor(
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? *mode : 0666));
    if (!descriptor) {
      if (errno == EEXIST && attempt < 100) continue;
      raiseSystemError(errno, temporary);
    }
    if (lockWhileWritten(descriptor.get())) {
      // Another run of the program may have taken the file for stale in the
      // moment before the lock: then it is gone, and another name is tried.
      struct stat status {};
      if (fstat(descriptor.get(), &status) == 0 && status.st_nlink == 0 && attempt < 100) {
        continue;
      }
    }
    // The replaced file's owner and group stay (root saving a user's
    // collection must not take it over); where the system refuses, the
    // user's own file simply keeps the user's. Then the permissions, which a
    // change of owner may clear and the creation mask must not narrow.
    if (owner) {
      struct stat created {};
      if (fstat(descriptor.get(), &created) == 0 &&
          (created.st_uid != owner->first || created.st_gid != owner->second)) {
        // A refusal leaves the file the user's own, as said above.
        [[maybe_unused]] const int refused = fchown(descriptor.get(), owner->first, owner->second);
      }
    }
    if (mode) (void)fchmod(descriptor.get(), *mode);
    return {std::move(descriptor), std::move(temporary)};
  }
}

// A file or folder of a save that is gone: with its folder, the disk was
// taken out (not ready); otherwise the system's own error.
[[noreturn]] void raiseGone(int systemError, const fs::path& folder, const fs::path& path) {
  if (systemError == ENOENT || systemError == ENOTDIR) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      failWith(kDiskNotReady, folder, "folder missing");
    }
  }
  raiseSystemError(systemError, path);
}

FileVersion versionOf(const struct stat& status) {
  return FileVersion{fileTime(status.st_mtim), static_cast<unsigned long long>(status.st_ino),
                     static_cast<unsigned long long>(status.st_size), fileTime(status.st_ctim)};
}

// The new content goes to a file of its own beside the target; close() makes
// it durable and renames it over the target, so the target is always either
// the old file or the new one, whole.
class FolderFile final : public WritableFile {
 public:
  FolderFile(FileDescriptor descriptor, fs::path folder, fs::path temporary, fs::path target,
             NewFile::Kept kept)
      : descriptor_(std::move(descriptor)),
        folder_(std::move(folder)),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        kept_(kept) {}

  FolderFile(const FolderFile&) = delete;
  FolderFile& operator=(const FolderFile&) = delete;

  ~FolderFile() override {
    descriptor_.reset();
    // Not put in place: the old file stays as it was.
    if (!renamed_) ::unlink(temporary_.c_str());
  }

  void write(std::string_view bytes) override {
    if (closed_) throw std::logic_error("write after close");
    std::size_t before = content_.size();
    writeAt(bytes, before);
    content_.append(bytes);
  }

  void close() override {
    if (closed_) return;
    if (!renamed_) {
      syncContent();
      if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        // A disk taken out and put back may come back without the new file:
        // it is made again from what was written.
        if (error != ENOENT || !isFolder(folder_) || isFolder(temporary_, true)) {
          raiseGone(error, folder_, target_);
        }
        remakeNewFile();
        syncContent();
        if (rename(temporary_.c_str(), target_.c_str()) != 0) {
          raiseGone(errno, folder_, target_);
        }
      }
      renamed_ = true;
    }
    finish();
  }

  ReplacedFile closeTakingReplaced(std::size_t limit) override {
    if (closed_) return replaced_;
    if (!renamed_) {
      syncContent();
      // A disk taken out and put back may come back without the new file:
      // it is made again from what was written.
      if (!isFolder(temporary_, true)) {
        if (!isFolder(folder_)) raiseGone(ENOENT, folder_, target_);
        remakeNewFile();
        syncContent();
      }
      replaced_ = swapIn(limit);
      renamed_ = true;
      struct stat placed {};
      if (fstat(descriptor_.get(), &placed) == 0) replaced_.placed = versionOf(placed);
    }
    finish();
    return replaced_;
  }

 private:
  // The rename is made durable by flushing the folder; a folder that may
  // be written but not read cannot be flushed, and the file is in place.
  void finish() {
    {
      const FileDescriptor folder(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!folder && errno != EACCES && errno != EPERM) raiseGone(errno, folder_, folder_);
      if (folder && fsync(folder.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        raiseSystemError(errno, folder_);
      }
    }
    descriptor_.reset();
    closed_ = true;
  }

  // Puts the new file at the target's name by exchanging the two names, so
  // the file replaced is whatever stood there at that moment, now under the
  // new file's private name, where it is read and removed. With no file there
  // the new one takes the name only if none arrived meanwhile. A file system
  // that cannot exchange names gets the file found read just before a plain
  // rename.
  ReplacedFile swapIn(std::size_t limit) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) ==
          0) {
        ReplacedFile found{true, std::string(), std::nullopt};
        if (!readWholeFile(temporary_, *found.content, limit)) {
          // Left under the private name, unread: nothing is removed unseen.
          return {};
        }
        ::unlink(temporary_.c_str());
        return found;
      }
      if (errno != ENOENT) break;
      if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) ==
          0) {
        return {true, std::nullopt, std::nullopt};
      }
      if (errno != EEXIST) break;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != ENOENT &&
        errno != EEXIST) {
      raiseGone(errno, folder_, target_);
    }
    ReplacedFile found{true, std::string(), std::nullopt};
    if (!readWholeFile(target_, *found.content, limit)) {
      found.content.reset();
      if (errno != ENOENT) found.known = false;
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) raiseGone(errno, folder_, target_);
    return found;
  }

 private:
  // Whether PATH is there (ANY: as anything; otherwise as a folder).
  static bool isFolder(const fs::path& path, bool any = false) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && (any || S_ISDIR(status.st_mode));
  }

  // The content written so far made durable in the new file.
  void syncContent() {
    if (synced_) return;
    if (mustRewrite_) {
      // After a failed flush the written pages cannot be trusted: write
      // the whole content again before flushing.
      if (ftruncate(descriptor_.get(), 0) != 0) raiseSystemError(errno, temporary_);
      writeAt(content_, 0);
      mustRewrite_ = false;
    }
    if (fsync(descriptor_.get()) != 0) {
      mustRewrite_ = true;
      raiseSystemError(errno, temporary_);
    }
    synced_ = true;
  }

  void remakeNewFile() {
    NewFile created = createNewFile(folder_, target_.filename().string(), kept_.mode, kept_.owner);
    descriptor_ = std::move(created.descriptor);
    temporary_ = std::move(created.path);
    synced_ = false;
    mustRewrite_ = true;
  }

  // Writes the bytes at the offset; on failure the file is cut back to the
  // offset, so the same write can be made again.
  void writeAt(std::string_view bytes, std::size_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t written = pwrite(descriptor_.get(), bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset + done));
      if (written < 0) {
        if (errno == EINTR) continue;
        int error = errno;
        if (ftruncate(descriptor_.get(), static_cast<off_t>(offset)) != 0) {
          // The cut failed too: the next attempt writes everything again.
          mustRewrite_ = true;
        }
        raiseSystemError(error, temporary_);
      }
      done += static_cast<std::size_t>(written);
    }
  }

  FileDescriptor descriptor_;
  fs::path folder_;
  fs::path temporary_;
  fs::path target_;
  NewFile::Kept kept_;
  std::string content_;
  bool mustRewrite_ = false;
  bool synced_ = false;
  bool renamed_ = false;
  bool closed_ = false;
  ReplacedFile replaced_;
};

}  // namespace

FolderDrives::FolderDrives(Settings settings, Holding holding)
    : settings_(std::move(settings)), holding_(holding) {
  // The settings stay as they are for the run: each drive's folder is made once.
  for (std::size_t index = 0; index < folders_.size(); ++index) {
    const auto& mapped = settings_.driveFolders[index];
    if (mapped) {
      folders_[index] = fs::path(*mapped);
    } else if (!settings_.dataFolder.empty()) {
      folders_[index] =
          fs::path(settings_.dataFolder) / std::string(1, static_cast<char>('A' + index));
    }
  }
}

FolderDrives::~FolderDrives() = default;

DriveLock FolderDrives::lockDrive(char drive) {
  const int index = driveIndex(drive);
  const fs::path folder = folderOf(drive);
  if (folder.empty()) return {};
  return lockFolder(index, folder);
}

DriveLock FolderDrives::lockFolder(int index, const fs::path& folder) {
  FileDescriptor& held = locks_[static_cast<std::size_t>(index)];
  if (held) return {DriveLock::State::held, 0};
  // The descriptor is closed across exec, so no print command keeps the lock.
  FileDescriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!descriptor) return {};
  while (flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    if (error != EWOULDBLOCK) {
      return {};  // a file system without locks: the drive is used unguarded
    }
    const long holder = lockHolder(descriptor.get());
    descriptor.reset();
    // Another FolderDrives of this same process (a test builds several).
    if (holder == static_cast<long>(getpid())) return {DriveLock::State::held, 0};
    return {DriveLock::State::busy, holder};
  }
  held = std::move(descriptor);
  return {DriveLock::State::held, 0};
}

void FolderDrives::holdDrive(char drive, const fs::path& folder) {
  const int index = driveIndex(drive);
  const DriveLock lock = lockFolder(index, folder);
  if (lock.state == DriveLock::State::busy) {
    throw DriveInUse(static_cast<char>('A' + index), folder.string(), lock.holder);
  }
}

const fs::path& FolderDrives::folderOf(char drive) const {
  return folders_[static_cast<std::size_t>(driveIndex(drive))];
}

const fs::path& FolderDrives::checkedFolder(char drive, std::string_view name, bool& mapped) const {
  const int index = driveIndex(drive);
  checkName(name);
  mapped = settings_.driveFolders[static_cast<std::size_t>(index)].has_value();
  const fs::path& folder = folderOf(drive);
  if (folder.empty()) failWith(kDiskNotReady, "data folder", "not set (MARQUEON_DATA or HOME)");
  return folder;
}

namespace {

// Reads the open regular file whole, at most LIMIT bytes: straight into the
// text, made once as long as the file says it is and one byte more, so that
// one read takes it whole and the next finds its end; it grows only for a
// file that grows while it is read.
std::string readOpenFile(int descriptor, const struct stat& status, std::size_t limit,
                         const fs::path& path) {
  const std::size_t expected =
      std::min(limit, static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1);
  std::string content;
  content.reserve(expected);
  prepareToFill(content.data(), expected);
  content.resize(expected);
  std::size_t length = 0;
  while (length < limit) {
    if (length == content.size()) content.resize(std::min(limit, 2 * content.size()));
    const ssize_t count = read(descriptor, content.data() + length, content.size() - length);
    if (count < 0) {
      if (errno == EINTR) continue;
      raiseSystemError(errno, path);
    }
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
    // A regular file reads short only at its end.
    if (length < content.size()) break;
  }
  content.resize(length);
  return content;
}

}  // namespace

std::string FolderDrives::readFile(char drive, std::string_view name, std::size_t limit) {
  return read(drive, name, limit, false).content;
}

VersionedContent FolderDrives::readVersioned(char drive, std::string_view name, std::size_t limit) {
  return read(drive, name, limit, true);
}

VersionedContent FolderDrives::read(char drive, std::string_view name, std::size_t limit,
                                    bool tellVersion) {
  bool mapped = false;
  const fs::path& folder = checkedFolder(drive, name, mapped);
  // A drive folder that was never written to simply holds no files yet. The
  // folder this run holds open for its lock is there: only a listing that
  // fails asks again.
  const int index = driveIndex(drive);
  const bool held = static_cast<bool>(locks_[static_cast<std::size_t>(index)]);
  if (!held) {
    // The lock is tried first: a folder that it finds open is there.
    DriveLock lock;
    if (holding_ == Holding::wholeRun) lock = lockFolder(index, folder);
    if (lock.state == DriveLock::State::busy) {
      throw DriveInUse(static_cast<char>('A' + index), folder.string(), lock.holder);
    }
    if (lock.state == DriveLock::State::unavailable && !folderExists(folder, mapped)) {
      failWith(kFileNotFound, folder / std::string(name), "file missing");
    }
  }

  std::optional<fs::path> path;
  try {
    path = locate(folder, name);
  } catch (const RuntimeError&) {
    if (held && !folderExists(folder, mapped)) {
      failWith(kFileNotFound, folder / std::string(name), "file missing");
    }
    throw;
  }
  if (!path) failWith(kFileNotFound, folder / std::string(name), "file missing");

  // Opened as it stands when it is no link (the usual case, and one system
  // call fewer); a link is opened where it leads once that is known to lie
  // inside the folder.
  FileDescriptor descriptor(open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (!descriptor && errno == ELOOP) {
    path = followWithinFolder(folder, *path);
    descriptor.reset(open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  }
  if (!descriptor) raiseSystemError(errno, *path);
  struct stat before {};
  if (fstat(descriptor.get(), &before) != 0) raiseSystemError(errno, *path);
  if (!S_ISREG(before.st_mode)) {
    failWith(kPermissionDenied, *path, S_ISDIR(before.st_mode) ? "a folder" : "not a file");
  }
  VersionedContent read;
  read.content = readOpenFile(descriptor.get(), before, limit, *path);
  // The version read is the open file's: one written over in place while it
  // was read has another time or size now.
  struct stat after {};
  if (tellVersion && fstat(descriptor.get(), &after) == 0) {
    read.version = versionOf(after);
    read.changedWhileRead = versionOf(before) != *read.version;
  }
  return read;
}

std::optional<FileVersion> FolderDrives::fileVersion(char drive, std::string_view name) {
  bool mapped = false;
  const fs::path& folder = checkedFolder(drive, name, mapped);
  const std::optional<fs::path> path = locate(folder, name);
  struct stat status {};
  if (!path || stat(path->c_str(), &status) != 0) return std::nullopt;
  return versionOf(status);
}

std::unique_ptr<WritableFile> FolderDrives::openForWriting(char drive, std::string_view name) {
  bool mapped = false;
  const fs::path& folder = checkedFolder(drive, name, mapped);
  // A mapped folder is never created: while it is missing the drive is not ready.
  if (!folderExists(folder, mapped)) createFolders(folder);
  holdDrive(drive, folder);

  // An existing file keeps its own name (whatever its case), its place (a
  // link inside the folder is followed), its permissions, owner and group; a
  // new file gets an upper-case name.
  int error = 0;
  std::string other;
  // The same listing names the new files that saves cut off left behind.
  std::vector<std::string> leftovers;
  std::optional<std::string> entry =
      findEntry(folder, name, error, other, isTemporaryName, &leftovers);
  if (error != 0 && error != EACCES) raiseSystemError(error, folder);
  // Which of two names the user means is not for the save to guess; once one
  // of them is gone the save can be tried again.
  if (!other.empty()) failWith(kPermissionDenied, folder / *entry, "also named " + other);
  fs::path target;
  std::optional<mode_t> mode;
  std::optional<std::pair<uid_t, gid_t>> owner;
  if (entry) {
    target = followWithinFolder(folder, folder / *entry);
    struct stat status {};
    if (stat(target.c_str(), &status) == 0) {
      if (S_ISDIR(status.st_mode)) failWith(kPermissionDenied, target, "a folder");
      mode = status.st_mode & 07777;
      owner = std::pair(status.st_uid, status.st_gid);
      // A file that may not be written is not replaced either.
      if (access(target.c_str(), W_OK) != 0) raiseSystemError(errno, target);
    }
  } else {
    std::string upperName(name);
    for (char& c : upperName) c = upper(c);
    target = folder / upperName;
  }

  fs::path home = target.parent_path();
  std::string base = target.filename().string();
  // The new files that saves cut off left behind (the process killed, the
  // machine off), of this file and of the drive's other files, unless a save
  // under way in another run of the program still holds one.
  removeLeftovers(folder, leftovers);
  if (home != folder) removeLeftovers(home, isTemporaryName);
  NewFile created = createNewFile(home, base, mode, owner);
  return std::make_unique<FolderFile>(std::move(created.descriptor), home, created.path, target,
                                      NewFile::Kept{mode, owner});
}

}  // namespace marqueon
