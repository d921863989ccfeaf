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

// "2026-12-24 08:03:12 UTC" from a backup's name.
std::string timeOfName(std::string_view name) {
  const std::string_view s = name.substr(kPrefix.size());
  std::string time;
  time.append(s.substr(0, 4)).append("-").append(s.substr(4, 2)).append("-");
  time.append(s.substr(6, 2)).append(" ").append(s.substr(9, 2)).append(":");
  time.append(s.substr(11, 2)).append(":").append(s.substr(13, 2)).append(" UTC");
  return time;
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

// The backup names in the folder, oldest first; an empty list for a missing
// folder. Any other failure: the system's error number in `error`.
std::vector<std::string> backupNames(const fs::path& folder, int& error) {
  error = 0;
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    if (errno != ENOENT) error = errno;
    return names;
  }
  while (dirent* entry = readdir(directory)) {
    if (isBackupName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

// Reads a whole file; false (with errno set) on failure.
bool readWhole(const fs::path& path, std::string& content) {
  int error = 0;
  {
    const FileDescriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!descriptor) return false;
    content.clear();
    char buffer[65536];
    for (;;) {
      const ssize_t count = read(descriptor.get(), buffer, sizeof buffer);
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

// Writes the content to a new file of that name, whole and on the disk, or
// throws; nothing is left behind on failure.
void writeNewFile(const fs::path& folder, const std::string& name, std::string_view content) {
  const fs::path temporary = folder / ("." + name + ".new");
  const fs::path target = folder / name;
  int error = 0;
  {
    const FileDescriptor descriptor(
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!descriptor) throw std::runtime_error(systemMessage(temporary, errno));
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
    if (error == 0 && fsync(descriptor.get()) != 0) error = errno;
  }
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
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
    int error = 0;
    std::vector<std::string> names = backupNames(folder, error);
    if (error != 0) throw std::runtime_error(systemMessage(folder, error));
    if (!names.empty()) {
      std::string newest;
      if (readWhole(folder / names.back(), newest) && newest == content) return;
    }
    // Two saves within one millisecond, or a clock set back: the name moves
    // on to just after the newest, so the order of the names stays their age.
    std::string name = backupName(now_());
    if (!names.empty() && name <= names.back()) {
      name = backupName(timeOfBackup(names.back()) + std::chrono::milliseconds(1));
    }
    writeNewFile(folder, name, content);
    names.push_back(name);
    for (std::size_t i = 0; i + static_cast<std::size_t>(kept_) < names.size(); ++i) {
      ::unlink((folder / names[i]).c_str());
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
  for (const std::string& name : backupNames(folder, error)) {
    entries.push_back({name, timeOfName(name)});
  }
  if (error != 0) throw RuntimeError(kDiskMediaError, systemMessage(folder, error));
  return entries;
}

std::string CollectionBackups::read(char drive, std::string_view name) const {
  const fs::path folder = folderOf(drive);
  if (folder.empty() || !isBackupName(name)) {
    throw RuntimeError(kFileNotFound, "no backup " + std::string(name));
  }
  std::string content;
  if (!readWhole(folder / std::string(name), content)) {
    const int error = errno;
    if (error == ENOENT) throw RuntimeError(kFileNotFound, "no backup " + std::string(name));
    throw RuntimeError(kDiskMediaError, systemMessage(folder / std::string(name), error));
  }
  return content;
}

}  // namespace marqueon
