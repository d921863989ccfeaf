#include "platform/collection_backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/file_descriptor.h"
#include "platform/leftover_files.h"
#include "platform/runtime_error.h"

namespace marqueon {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "MOVIES-";
constexpr std::string_view kSuffix = "Z.TPK";
// MOVIES-YYYYMMDDTHHMMSS.mmmZ.TPK
constexpr std::size_t kNameLength = kPrefix.size() + 8 + 1 + 6 + 1 + 3 + kSuffix.size();

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isBackupName(std::string_view name) {
  if (name.size() != kNameLength || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix) {
    return false;
  }
  const std::string_view stamp = name.substr(kPrefix.size(), 19);  // YYYYMMDDTHHMMSS.mmm
  return isDigits(stamp.substr(0, 8)) && stamp[8] == 'T' && isDigits(stamp.substr(9, 6)) &&
         stamp[15] == '.' && isDigits(stamp.substr(16, 3));
}

std::string backupName(std::chrono::system_clock::time_point time) {
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d.%03d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis % 1000));
  return std::string(kPrefix) + stamp + std::string(kSuffix);
}

// "2026-12-24 08:03:12 UTC": a time as the listing shows it.
std::string listedTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// The new file of a backup being written: "." + its name + ".new".
constexpr std::string_view kNewSuffix = ".new";

std::string newFileName(std::string_view name) {
  return "." + std::string(name) + std::string(kNewSuffix);
}

bool isNewFileName(std::string_view name) {
  return name.size() == 1 + kNameLength + kNewSuffix.size() && name[0] == '.' &&
         name.ends_with(kNewSuffix) && isBackupName(name.substr(1, kNameLength));
}

// The time a backup's name gives.
std::chrono::system_clock::time_point timeOfBackup(std::string_view name) {
  const std::string stamp(name.substr(kPrefix.size()));
  auto number = [&stamp](std::size_t at, std::size_t length) {
    return std::stoi(stamp.substr(at, length));
  };
  std::tm utc{};
  utc.tm_year = number(0, 4) - 1900;
  utc.tm_mon = number(4, 2) - 1;
  utc.tm_mday = number(6, 2);
  utc.tm_hour = number(9, 2);
  utc.tm_min = number(11, 2);
  utc.tm_sec = number(13, 2);
  return std::chrono::system_clock::from_time_t(timegm(&utc)) +
         std::chrono::milliseconds(number(16, 3));
}

std::string systemMessage(const fs::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

// A backup: its name and the time of its file.
struct Found {
  std::string name;
  std::chrono::system_clock::time_point time;
};

// The backups in the folder, oldest first: the entries with a backup's name
// that are regular files (a link, a FIFO or a device under such a name is no
// backup, and is never opened); an empty list for a missing folder. Any other
// failure: the system's error number in `error`.
std::vector<Found> backupsIn(const fs::path& folder, int& error) {
  error = 0;
  std::vector<Found> found;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    if (errno != ENOENT) error = errno;
    return found;
  }
  while (dirent* entry = readdir(directory)) {
    if (!isBackupName(entry->d_name)) continue;
    struct stat status {};
    if (fstatat(dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    const auto time = std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) +
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    found.push_back({entry->d_name, time});
  }
  closedir(directory);
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.name < b.name; });
  return found;
}

// Reads a regular file as far as `limit` bytes; false (with errno set) on
// failure, EINVAL for what is no regular file. A FIFO or a device is opened
// without waiting and never read.
bool readWhole(const fs::path& path, std::string& content, std::size_t limit) {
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
    content.clear();
    char buffer[65536];
    while (content.size() < limit) {
      const ssize_t count =
          read(descriptor.get(), buffer, std::min(sizeof buffer, limit - content.size()));
      if (count < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      if (count == 0) break;
      content.append(buffer, static_cast<std::size_t>(count));
    }
  }
  if (error == 0) return true;
  errno = error;  // as the read left it, whatever the close did
  return false;
}

// Creates the folder and those above it that are missing, each for this user only.
void createFolders(const fs::path& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) throw std::runtime_error(folder.string() + ": not a folder");
    return;
  }
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    createFolders(folder.parent_path());
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error(systemMessage(folder, errno));
  }
}

// Writes the content to a new file of that name, whole and on the disk, with
// TIME as its file time, or throws; nothing is left behind on failure. The
// new file is locked while it is written, so the clean-up of another run
// leaves it alone.
void writeNewFile(const fs::path& folder, const std::string& name, std::string_view content,
                  std::chrono::system_clock::time_point time) {
  const fs::path temporary = folder / newFileName(name);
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

}  // namespace

CollectionBackups::CollectionBackups(std::string stateFolder, WallClock now, int kept)
    : stateFolder_(std::move(stateFolder)), now_(std::move(now)), kept_(kept) {}

fs::path CollectionBackups::folderOf(char drive) const {
  if (stateFolder_.empty()) return {};
  return stateFolder_ / "backups" / std::string(1, drive);
}

void CollectionBackups::noteFailure(const std::string& what) noexcept {
  try {
    if (failure_) return;
    failure_ = "no backup of MOVIES.TPK kept: " + what;
    if (noticed_) noticed_(*failure_);
  } catch (...) {
    // Out of memory: nothing more can be said.
  }
}

void CollectionBackups::keep(char drive, std::string_view content) noexcept {
  try {
    const fs::path folder = folderOf(drive);
    if (folder.empty()) {
      noteFailure("no folder for the backups (XDG_STATE_HOME or HOME)");
      return;
    }
    createFolders(folder);
    // The new files of backups cut off (a kill while one was written).
    removeLeftovers(folder, isNewFileName);
    int error = 0;
    std::vector<Found> found = backupsIn(folder, error);
    if (error != 0) throw std::runtime_error(systemMessage(folder, error));
    if (!found.empty()) {
      std::string newest;
      if (readWhole(folder / found.back().name, newest, content.size() + 1) && newest == content) {
        return;
      }
    }
    // The name is the time it was made, unless that would not sort after the
    // newest name (two saves within one millisecond, a clock set back, or one
    // that was once ahead): then it moves on to just after the newest, so the
    // order of the names stays the order they were made in. The file keeps
    // the time it was made, which the listing shows.
    const std::chrono::system_clock::time_point made = now_();
    std::string name = backupName(made);
    if (!found.empty() && name <= found.back().name) {
      name = backupName(timeOfBackup(found.back().name) + std::chrono::milliseconds(1));
    }
    writeNewFile(folder, name, content, made);
    found.push_back({name, made});
    for (std::size_t i = 0; i + static_cast<std::size_t>(kept_) < found.size(); ++i) {
      ::unlink((folder / found[i].name).c_str());
    }
  } catch (const std::exception& error) {
    noteFailure(error.what());
  } catch (...) {
    noteFailure("unknown failure");
  }
}

std::vector<BackupEntry> CollectionBackups::list(char drive) const {
  const fs::path folder = folderOf(drive);
  std::vector<BackupEntry> entries;
  if (folder.empty()) return entries;
  int error = 0;
  for (const Found& backup : backupsIn(folder, error)) {
    entries.push_back({backup.name, listedTime(backup.time)});
  }
  if (error != 0) throw RuntimeError(kDiskMediaError, systemMessage(folder, error));
  return entries;
}

std::string CollectionBackups::read(char drive, std::string_view name, std::size_t limit) const {
  const fs::path folder = folderOf(drive);
  if (folder.empty() || !isBackupName(name)) {
    throw RuntimeError(kFileNotFound, "no backup " + std::string(name));
  }
  std::string content;
  if (!readWhole(folder / std::string(name), content, limit)) {
    const int error = errno;
    // Not a regular file (a FIFO, a device, a link): no backup, as list() says.
    if (error == ENOENT || error == EINVAL || error == ELOOP) {
      throw RuntimeError(kFileNotFound, "no backup " + std::string(name));
    }
    throw RuntimeError(kDiskMediaError, systemMessage(folder / std::string(name), error));
  }
  return content;
}

}  // namespace marqueon
