#include "platform/files/collection_backups.h"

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
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/files/file_time.h"
#include "platform/files/leftover_files.h"
#include "platform/files/state_files.h"
#include "platform/runtime_error.h"

namespace marqueon {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "MOVIES-";
constexpr std::string_view kSuffix = "Z.TPK";
// A file found changed since the run read it (by another machine through a
// shared folder, say), kept before the save replaced it.
constexpr std::string_view kElsewhereSuffix = "Z-changed-elsewhere.TPK";
// YYYYMMDDTHHMMSS.mmm
constexpr std::size_t kStampLength = 8 + 1 + 6 + 1 + 3;

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// MOVIES-YYYYMMDDTHHMMSS.mmmZ.TPK, or MOVIES-YYYYMMDDTHHMMSS.mmmZ-changed-elsewhere.TPK.
bool isBackupName(std::string_view name) {
  if (!name.starts_with(kPrefix)) return false;
  const std::string_view rest = name.substr(kPrefix.size());
  if (rest.size() < kStampLength) return false;
  const std::string_view suffix = rest.substr(kStampLength);
  if (suffix != kSuffix && suffix != kElsewhereSuffix) return false;
  const std::string_view stamp = rest.substr(0, kStampLength);
  return isDigits(stamp.substr(0, 8)) && stamp[8] == 'T' && isDigits(stamp.substr(9, 6)) &&
         stamp[15] == '.' && isDigits(stamp.substr(16, 3));
}

bool isElsewhereName(std::string_view name) {
  return name.ends_with(kElsewhereSuffix);
}

std::string_view stampOf(std::string_view name) {
  return name.substr(kPrefix.size(), kStampLength);
}

std::string backupName(std::chrono::system_clock::time_point time, std::string_view suffix) {
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d.%03d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis % 1000));
  return std::string(kPrefix) + stamp + std::string(suffix);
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

bool isNewFileName(std::string_view name) {
  return name.size() > 1 + kNewFileSuffix.size() && name[0] == '.' &&
         name.ends_with(kNewFileSuffix) &&
         isBackupName(name.substr(1, name.size() - 1 - kNewFileSuffix.size()));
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

// A backup: its name and the time of its file.
struct Found {
  std::string name;
  std::chrono::system_clock::time_point time;
  std::uintmax_t size = 0;
};

// The time and size of a backup's file, as its entry in the folder stands.
void stampFound(const fs::path& folder, Found& backup) {
  struct stat status {};
  if (fstatat(AT_FDCWD, (folder / backup.name).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
  backup.time = fileTime(status.st_mtim);
  backup.size = static_cast<std::uintmax_t>(status.st_size);
}

// The backups in the folder, oldest first: the entries with a backup's name
// that are regular files (a link, a FIFO or a device under such a name is no
// backup, and is never opened); an empty list for a missing folder. Any other
// failure: the system's error number in `error`. With `times`, each with the
// time and size of its file; without, an entry the folder lists as a regular
// file is taken without a look at the file.
// With `leftovers`, the names of the new files that backups cut off left
// there too.
std::vector<Found> backupsIn(const fs::path& folder, int& error, bool times = true,
                             std::vector<std::string>* leftovers = nullptr) {
  error = 0;
  std::vector<Found> found;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    if (errno != ENOENT) error = errno;
    return found;
  }
  while (dirent* entry = readdir(directory)) {
    if (leftovers != nullptr && isNewFileName(entry->d_name))
      leftovers->emplace_back(entry->d_name);
    if (!isBackupName(entry->d_name)) continue;
    if (!times && entry->d_type == DT_REG) {
      found.push_back({entry->d_name, {}, 0});
      continue;
    }
    struct stat status {};
    if (fstatat(dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    found.push_back(
        {entry->d_name, fileTime(status.st_mtim), static_cast<std::uintmax_t>(status.st_size)});
  }
  closedir(directory);
  // By the time in the name; a changed-elsewhere file just before an
  // ordinary backup of the same millisecond.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::pair(stampOf(a.name), a.name) < std::pair(stampOf(b.name), b.name);
  });
  return found;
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
  (void)keepAs(drive, content, false);
}

std::optional<std::string> CollectionBackups::keepChangedElsewhere(
    char drive, std::string_view content) noexcept {
  return keepAs(drive, content, true);
}

std::optional<std::string> CollectionBackups::keepAs(char drive, std::string_view content,
                                                     bool changedElsewhere) noexcept {
  try {
    const fs::path folder = folderOf(drive);
    if (folder.empty()) {
      noteFailure("no folder for the backups (XDG_STATE_HOME or HOME)");
      return std::nullopt;
    }
    createStateFolders(folder);
    int error = 0;
    // Pruning needs only the names; the newest is compared with the content.
    // The same listing names the new files of backups cut off (a kill while
    // one was written), which go.
    std::vector<std::string> leftovers;
    const std::vector<Found> found = backupsIn(folder, error, false, &leftovers);
    if (error != 0) throw std::runtime_error(systemMessage(folder, error));
    removeLeftovers(folder, leftovers);
    // The backups of this kind, oldest first: each kind keeps its own newest.
    std::vector<Found> kind;
    for (const Found& backup : found) {
      if (isElsewhereName(backup.name) == changedElsewhere) kind.push_back(backup);
    }
    if (!changedElsewhere && !kind.empty()) {
      Found& last = kind.back();
      stampFound(folder, last);
      if (isNewestKept(drive, last.name, last.time, last.size)) {
        if (lastKept_->content == content) return last.name;
      } else {
        std::string newest;
        if (readWholeFile(folder / last.name, newest, content.size() + 1) && newest == content) {
          return last.name;
        }
      }
    }
    // The name is the time it was made, unless that would not sort after the
    // newest name (two saves within one millisecond, a clock set back, or one
    // that was once ahead): then it moves on to just after the newest, so the
    // order of the names stays the order they were made in. The file keeps
    // the time it was made, which the listing shows.
    const std::chrono::system_clock::time_point made = now_();
    const std::string_view suffix = changedElsewhere ? kElsewhereSuffix : kSuffix;
    std::string name = backupName(made, suffix);
    if (!found.empty() && stampOf(name) <= stampOf(found.back().name)) {
      name = backupName(timeOfBackup(found.back().name) + std::chrono::milliseconds(1), suffix);
    }
    // What an earlier run killed before its pruning left goes first, so that
    // the kind never holds more than its newest `kept_` and the new one.
    const auto prune = [&](std::size_t newest) {
      while (kind.size() > newest) {
        ::unlink((folder / kind.front().name).c_str());
        kind.erase(kind.begin());
      }
    };
    prune(static_cast<std::size_t>(kept_));
    writeNewStateFile(folder, name, content, made);
    if (!changedElsewhere) {
      lastKept_.reset();
      lastKept_ = Kept{drive, name, made, std::string(content)};
    }
    kind.push_back({name, made, content.size()});
    prune(static_cast<std::size_t>(kept_));
    return name;
  } catch (const std::exception& error) {
    noteFailure(error.what());
  } catch (...) {
    noteFailure("unknown failure");
  }
  return std::nullopt;
}

// Whether the backup found is the one this run kept last, unchanged since:
// the same name, and the time and size it was written with.
bool CollectionBackups::isNewestKept(char drive, const std::string& name,
                                     std::chrono::system_clock::time_point time,
                                     std::uintmax_t size) const {
  return lastKept_ && lastKept_->drive == drive && lastKept_->name == name &&
         lastKept_->time == time && lastKept_->content.size() == size;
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
  if (!readWholeFile(folder / std::string(name), content, limit)) {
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
