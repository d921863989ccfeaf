// The backups of MOVIES.TPK, kept outside the drive folders: the file that a
// save replaces is kept under STATE/backups/<drive letter>/ as
// MOVIES-<UTC time>.TPK (MOVIES-20261224T080312.123Z.TPK), and only the newest
// backups are kept. The names sort in the order the backups were made: a
// name that would not sort after the newest (a clock set back) moves on to
// just after it, and the file's time says when the backup was made. Each
// backup is written as a hidden new file (".MOVIES-...Z.TPK.new") that is
// renamed into place; the next backup removes those that a killed run left. A backup that cannot be
// written never stops the save: the failure is remembered for the end of the run.
// A file that was changed elsewhere since the run read it is kept as
// MOVIES-<UTC time>-changed-elsewhere.TPK; the newest of those are kept
// apart from the others.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

inline constexpr int kBackupsKept = 20;

// No backup is read further: the longest collection file the program loads
// (a count line and 32767 records of 80 characters, each line with CR LF)
// and one byte more, so that a longer one is known as too long.
inline constexpr std::size_t kBackupReadLimit = (1 + std::size_t{32767}) * 82 + 1;

struct BackupEntry {
  std::string name;  // the file name, as --restore takes it
  std::string time;  // "2026-12-24 08:03:12 UTC": when it was made (its file's time)
};

class CollectionBackups {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  // stateFolder: "$XDG_STATE_HOME/marqueon" or the like; empty when there is
  // none (every backup then fails). `now` gives the time a backup is named by.
  CollectionBackups(std::string stateFolder, WallClock now, int kept = kBackupsKept);

  // Keeps CONTENT (the collection file about to be replaced) as the newest
  // backup of DRIVE and removes the oldest beyond the number kept. Content
  // equal to the newest backup adds none. Never throws: a failure is
  // remembered in failure().
  void keep(char drive, std::string_view content) noexcept;

  // Keeps CONTENT, a collection file that another writer changed after this
  // run read it, as a changed-elsewhere backup of DRIVE; returns its name, or
  // nullopt when it could not be kept (the failure is remembered).
  std::optional<std::string> keepChangedElsewhere(char drive, std::string_view content) noexcept;

  // Remembers a failure to take a backup that happened before keep() could
  // run (the old file could not be read). The first failure is kept.
  void noteFailure(const std::string& what) noexcept;

  // The backups of DRIVE, oldest first (none when the folder is missing):
  // the regular files bearing a backup's name, never a link, FIFO or device.
  // On a folder that cannot be listed raises a RuntimeError.
  std::vector<BackupEntry> list(char drive) const;

  // The content of the backup NAME (one of those list() gives), as far as
  // `limit` bytes. Raises a RuntimeError 53 when DRIVE holds no backup of that
  // name (a FIFO or a device of that name is none, and is not waited for).
  std::string read(char drive, std::string_view name, std::size_t limit = kBackupReadLimit) const;

  // Called with the first failure's line as soon as it happens, for a run
  // that may end before it can tell it (by a signal).
  void onFailure(std::function<void(const std::string& line)> noticed) {
    noticed_ = std::move(noticed);
  }

  // The first failure of the run, as one line ("no backup of MOVIES.TPK
  // kept: ..."), or nullopt.
  const std::optional<std::string>& failure() const { return failure_; }

  std::filesystem::path folderOf(char drive) const;

 private:
  std::optional<std::string> keepAs(char drive, std::string_view content,
                                    bool changedElsewhere) noexcept;

  std::filesystem::path stateFolder_;
  WallClock now_;
  int kept_;
  std::optional<std::string> failure_;
  std::function<void(const std::string&)> noticed_;
  // The ordinary backup this run kept last, as it wrote it: a newest backup
  // that is still that file is compared in memory, not read again.
  struct Kept {
    char drive = 0;
    std::string name;
    std::chrono::system_clock::time_point time;
    std::string content;
  };
  std::optional<Kept> lastKept_;
  bool isNewestKept(char drive, const std::string& name, std::chrono::system_clock::time_point time,
                    std::uintmax_t size) const;
};

}  // namespace marqueon
