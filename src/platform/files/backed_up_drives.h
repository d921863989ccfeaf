// Drives that watch the saves of one file (the collection file): the old
// content goes to the backups just before the new file is put in its place,
// a file that was changed elsewhere since this run read or wrote it is kept
// apart and told, and an observer learns of every replacement (the history).
// Everything else passes through unchanged.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/file_stamp.h"
#include "platform/files/known_versions.h"

namespace marqueon {

// One replacement of the watched file, as its observer learns it.
struct Replacement {
  char drive = 'A';
  std::string_view writer;           // as the writer named itself ("" when it did not)
  const std::string* old = nullptr;  // the content replaced; nullptr when there was none known
  bool oldUnreadable = false;        // there was a file, but it could not be read
  std::string_view written;          // the new content, now in place
  // When the file replaced was not the one this run read or last wrote: the
  // name of the backup that keeps it ("" when it could not be kept).
  std::optional<std::string> changedElsewhere;
};

// A read of the watched file that found it other than the version this
// machine last read or wrote (a copy brought from another machine), or a
// save that found it other than the version this run read or last wrote.
struct FoundChanged {
  char drive = 'A';
  const std::string* before = nullptr;  // the version this machine knew; nullptr: none
  std::string_view after;               // the file read
  std::optional<std::chrono::system_clock::time_point> time;  // its modification time
};

class ReplacementObserver {
 public:
  virtual ~ReplacementObserver() = default;
  // Called once the new file is in place; never stops the save.
  virtual void replaced(const Replacement& replacement) noexcept = 0;
  // Called for each whole read of the file, when this machine knew none or
  // another version before, and before replaced() for a save that found the
  // file changed elsewhere since this run knew it; never stops either. False when the file read
  // is none to compare later versions with (it cannot be decoded), so that
  // the version known before stays the one known.
  virtual bool foundChanged(const FoundChanged& found) noexcept {
    (void)found;
    return true;
  }
};

class BackedUpDrives final : public Drives {
 public:
  // fileName: the file whose replacements are watched (MOVIES.TPK);
  // observer: told of each replacement, or nullptr; known: the versions this
  // machine last read or wrote, across runs, or nullptr.
  BackedUpDrives(Drives& drives, CollectionBackups& backups, std::string fileName,
                 ReplacementObserver* observer = nullptr, KnownVersions* known = nullptr);

  // A file longer than this is not kept (no collection file is near it).
  static constexpr std::size_t kLongestBackup = 64 * 1024 * 1024;

  // For the watched file read whole: remembers its content, and tells the
  // observer when it is not the version this machine last read or wrote.
  std::string readFile(char drive, std::string_view name, std::size_t limit) override;
  // The same, the text kept as the run's version of the watched file as it is.
  std::shared_ptr<const std::string> readShared(char drive, std::string_view name,
                                                std::size_t limit) override;
  // For the watched file: at the first close() the old content is kept in the
  // backups before the new file replaces it (a file that is not there yet has
  // nothing to keep; a backup that fails is noted and the save goes on). When
  // the run read or wrote the file before and the file found is not that one,
  // it is kept as changed elsewhere and noted in changedElsewhere(), and the
  // writer's merge (WritableFile::setMerge) gives the content written
  // instead. The new file takes the name by closeTakingReplaced: a file that
  // arrived after that look is kept too and merged in the same way.
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override;
  std::optional<FileVersion> fileVersion(char drive, std::string_view name) override {
    return drives_.fileVersion(drive, name);
  }
  // For the watched file: whether the version on the drive is not the one
  // this run last read whole or wrote (or one arrived while it was read).
  bool changedSinceSeen(char drive, std::string_view name) override;

  // The content of the watched file on DRIVE as this run last read or wrote
  // it, or nullptr.
  const std::string* knownContent(char drive) { return contentFor(drive).get(); }

  // One line for each file found changed elsewhere and kept, for the end of
  // the run ("MOVIES.TPK on drive A: was changed elsewhere ...").
  const std::vector<std::string>& changedElsewhere() const { return notices_; }
  // Called with each such line as soon as it is noted, for a run that may
  // end before it can tell it (by a signal).
  void onChangedElsewhere(std::function<void(const std::string& line)> noticed) {
    noticed_ = std::move(noticed);
  }

 private:
  class WatchedFile;

  std::shared_ptr<const std::string>& contentFor(char drive);
  // The version of the watched file on DRIVE as it stands, or nullopt.
  std::optional<FileVersion> versionNow(char drive) noexcept;
  struct Seen {
    bool known = false;  // a version was seen (nullopt: the file was missing)
    std::optional<FileVersion> version;
  };
  Seen& seenFor(char drive);
  void tell(std::string notice);

  Drives& drives_;
  CollectionBackups& backups_;
  std::string fileName_;
  ReplacementObserver* observer_;
  KnownVersions* known_;
  std::array<std::shared_ptr<const std::string>, 5> contents_;  // drives A: to E:
  std::shared_ptr<const std::string> noContent_;                // any other drive letter
  std::array<Seen, 5> seen_;
  Seen noSeen_;
  std::vector<std::string> notices_;
  std::function<void(const std::string&)> noticed_;
};

}  // namespace marqueon
