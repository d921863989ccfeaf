// The backups of MOVIES.TPK, kept outside the drive folders: the file that a
// save replaces is kept under STATE/backups/<drive letter>/ as
// MOVIES-<UTC time>.TPK (MOVIES-20261224T080312.123Z.TPK), and only the newest
// backups are kept. A backup that cannot be written never stops the save: the
// failure is remembered for the end of the run.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

inline constexpr int kBackupsKept = 20;

struct BackupEntry {
  std::string name;  // the file name, as --restore takes it
  std::string time;  // "2026-12-24 08:03:12 UTC"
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

  // Remembers a failure to take a backup that happened before keep() could
  // run (the old file could not be read). The first failure is kept.
  void noteFailure(const std::string& what) noexcept;

  // The backups of DRIVE, oldest first (none when the folder is missing). On
  // a folder that cannot be listed raises a RuntimeError.
  std::vector<BackupEntry> list(char drive) const;

  // The content of the backup NAME (one of those list() gives). Raises a
  // RuntimeError 53 when DRIVE holds no backup of that name.
  std::string read(char drive, std::string_view name) const;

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
  std::filesystem::path stateFolder_;
  WallClock now_;
  int kept_;
  std::optional<std::string> failure_;
  std::function<void(const std::string&)> noticed_;
};

}  // namespace marqueon
