// The history of the saves of each drive's collection, kept outside the drive
// folders as STATE/history/<drive letter>: one line per save, appended and
// flushed to the disk. A line cut short (a crash in the middle of an append,
// a full disk) is left as it is; the next append first ends it, so the
// appended line is whole, and readers skip what they cannot read. When the
// file passes its limit, its older half moves to <drive letter>.1, which
// replaces the one before.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

inline constexpr std::size_t kHistoryLimit = 4 * 1024 * 1024;

// Where the lines of a history go (the HistoryLog, or a test's own).
class HistoryStore {
 public:
  virtual ~HistoryStore() = default;
  // Appends one line to DRIVE's history; throws std::exception on failure.
  virtual void append(char drive, std::string_view line) = 0;
};

class HistoryLog final : public HistoryStore {
 public:
  // stateFolder: "$XDG_STATE_HOME/marqueon" or the like; empty when there is
  // none (every append then fails).
  explicit HistoryLog(std::string stateFolder, std::size_t limit = kHistoryLimit);

  // Appends LINE (without its line end) to DRIVE's history and flushes it to
  // the disk. Throws std::runtime_error, naming the file, on failure.
  void append(char drive, std::string_view line) override;

  // The ended lines of DRIVE's history, oldest first (the older file's
  // first); a last line without its end is left out. None when there is no
  // history. Throws std::runtime_error when a file is there but unreadable.
  std::vector<std::string> lines(char drive) const;

  // The history file of DRIVE (empty without a state folder).
  std::filesystem::path fileOf(char drive) const;

 private:
  std::filesystem::path stateFolder_;
  std::size_t limit_;

 public:
  // A folder's identity and times, as a look at it found them.
  struct FolderStamp {
    unsigned long long device = 0, fileNumber = 0;
    long long modified = 0, changed = 0;
    bool operator==(const FolderStamp&) const = default;
  };

 private:
  // The last look at the history folder that found nothing a killed run left.
  struct CleanLook {
    char drive = 0;
    FolderStamp folder;
  };
  std::optional<CleanLook> cleanLook_;
};

}  // namespace marqueon
