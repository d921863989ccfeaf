#include "platform/files/backed_up_drives.h"

#include <utility>

#include "platform/runtime_error.h"

namespace marqueon {

class BackedUpDrives::WatchedFile final : public WritableFile {
 public:
  WatchedFile(std::unique_ptr<WritableFile> file, BackedUpDrives& owner, char drive)
      : file_(std::move(file)), owner_(owner), drive_(drive) {}

  // The bytes reach the new file at close(), once the old content is kept
  // in the backups: each flush to the disk then carries one file's data.
  void write(std::string_view bytes) override {
    written_ += bytes;
    pending_ = true;
  }

  void setWriter(std::string_view writer) override {
    writer_ = writer;
    file_->setWriter(writer);
  }

  void setMerge(ContentMerge merge) override { merge_ = std::move(merge); }

  void close() override {
    if (!keptOld_) {
      // Once per save, even when the close is tried again after a failure.
      keptOld_ = true;
      keepOld();
      expected_ = old_;
    }
    putInPlace();
    owner_.contentFor(drive_) = std::make_shared<const std::string>(written_);
    // The version of this run's own file: a file that takes the name a
    // moment later is another version, and a change since seen.
    owner_.seenFor(drive_) = {true, placed_ ? placed_ : owner_.versionNow(drive_)};
    if (owner_.known_ != nullptr) owner_.known_->remember(drive_, written_);
    ReplacementObserver* observer = owner_.observer_;
    if (observer == nullptr) return;
    if (base_ && old_) {
      FoundChanged arrival;
      arrival.drive = drive_;
      arrival.before = &*base_;
      arrival.after = *old_;
      arrival.time = foundTime_;
      (void)observer->foundChanged(arrival);
    }
    observer->replaced(
        {drive_, writer_, old_ ? &*old_ : nullptr, oldUnreadable_, written_, changedElsewhere_});
  }

 private:
  // A file that keeps arriving at every attempt is left the last one kept.
  static constexpr int kMostRounds = 5;

  // Puts the content in place; a file that took the name after keepOld
  // looked comes back from the exchange, is kept, and is merged in. Each
  // step can be tried again after a failure.
  void putInPlace() {
    for (int round = 0;; ++round) {
      switchToMerged();
      if (pending_) {
        file_->write(written_);
        pending_ = false;
      }
      const ReplacedFile replaced = file_->closeTakingReplaced(kLongestBackup + 1);
      placed_ = replaced.placed;
      // With no look at the old file, nothing tells an arrival from it.
      if (!replaced.known || !replaced.content || oldUnreadable_ || replaced.content == expected_) {
        return;
      }
      const std::string arrived = *replaced.content;
      if (arrived.size() > kLongestBackup) return;
      keepChangedElsewhere(arrived);
      if (!base_) base_ = old_ ? *old_ : std::string();
      const std::string grewFrom = old_.value_or(std::string());
      old_ = arrived;
      foundTime_ = std::nullopt;
      // This run's content is in place now; the next exchange must find it.
      expected_ = written_;
      if (round == kMostRounds || !takeMerge(grewFrom, arrived)) return;
    }
  }

  // The writer's merge of the file found into its content; true when it gave
  // content, which switchToMerged then puts in a new file.
  bool takeMerge(const std::string& base, const std::string& found) {
    if (!merge_) return false;
    MergedContent merged = merge_(base, found);
    for (std::string& notice : merged.notices) owner_.tell(std::move(notice));
    if (!merged.content) return false;
    next_ = std::move(merged.content);
    return true;
  }

  void switchToMerged() {
    if (!next_) return;
    std::unique_ptr<WritableFile> file = owner_.drives_.openForWriting(drive_, owner_.fileName_);
    file->setWriter(writer_);
    file_ = std::move(file);
    written_ = std::move(*next_);
    next_.reset();
    pending_ = true;
  }

  void keepOld() {
    const std::string& name = owner_.fileName_;
    CollectionBackups& backups = owner_.backups_;
    try {
      std::string old = owner_.drives_.readFile(drive_, name, kLongestBackup + 1);
      if (old.size() > kLongestBackup) {
        backups.noteFailure(name + " is too large to keep");
        oldUnreadable_ = true;
        return;
      }
      const std::shared_ptr<const std::string>& known = owner_.contentFor(drive_);
      if (known && *known != old) {
        keepChangedElsewhere(old);
        base_ = *known;
        const std::optional<FileVersion> version = owner_.versionNow(drive_);
        if (version) foundTime_ = version->modified;
        old_ = std::move(old);
        takeMerge(*base_, *old_);
        return;
      }
      backups.keep(drive_, old);
      old_ = std::move(old);
    } catch (const RuntimeError& error) {
      if (error.number() != kFileNotFound) {
        backups.noteFailure(error.detail().empty() ? error.what() : error.detail());
        oldUnreadable_ = true;
      }
    } catch (const ProgramError& error) {
      // The old file became a link out of the folder, or got a twin in
      // another case, since the save began: no backup, but the save goes on.
      backups.noteFailure(error.what());
      oldUnreadable_ = true;
    }
  }

  void keepChangedElsewhere(const std::string& old) {
    const std::optional<std::string> kept = owner_.backups_.keepChangedElsewhere(drive_, old);
    changedElsewhere_ = kept.value_or("");
    std::string notice = owner_.fileName_ + " on drive " + std::string(1, drive_) +
                         ": was changed elsewhere after this run read it; ";
    if (kept) {
      notice += "that version is kept as " + (owner_.backups_.folderOf(drive_) / *kept).string() +
                " (see what differs: tpk320 --diff " + *kept + " " + std::string(1, drive_) + ")";
    } else {
      notice += "that version could not be kept";
    }
    owner_.tell(std::move(notice));
  }

  std::unique_ptr<WritableFile> file_;
  BackedUpDrives& owner_;
  char drive_;
  std::string written_;
  std::string writer_;
  ContentMerge merge_;
  bool keptOld_ = false;
  bool oldUnreadable_ = false;
  bool pending_ = false;  // written_ is still to be written to file_
  std::optional<std::string> old_;
  std::optional<std::string> expected_;  // what the exchange should find at the name
  std::optional<std::string> next_;      // merged content still to be put in a new file
  std::optional<std::string> base_;
  std::optional<std::chrono::system_clock::time_point> foundTime_;
  std::optional<std::string> changedElsewhere_;
  std::optional<FileVersion> placed_;  // the new file's version as it took the name
};

BackedUpDrives::BackedUpDrives(Drives& drives, CollectionBackups& backups, std::string fileName,
                               ReplacementObserver* observer, KnownVersions* known)
    : drives_(drives),
      backups_(backups),
      fileName_(std::move(fileName)),
      observer_(observer),
      known_(known) {}

std::shared_ptr<const std::string>& BackedUpDrives::contentFor(char drive) {
  if (drive >= 'A' && drive <= 'E') return contents_[static_cast<std::size_t>(drive - 'A')];
  return noContent_;
}

void BackedUpDrives::tell(std::string notice) {
  notices_.push_back(std::move(notice));
  if (noticed_) noticed_(notices_.back());
}

std::optional<FileVersion> BackedUpDrives::versionNow(char drive) noexcept {
  try {
    return drives_.fileVersion(drive, fileName_);
  } catch (...) {
    return std::nullopt;
  }
}

BackedUpDrives::Seen& BackedUpDrives::seenFor(char drive) {
  if (drive >= 'A' && drive <= 'E') return seen_[static_cast<std::size_t>(drive - 'A')];
  return noSeen_;
}

bool BackedUpDrives::changedSinceSeen(char drive, std::string_view name) {
  if (name != fileName_) return false;
  const Seen& seen = seenFor(drive);
  return seen.known && (!seen.version || versionNow(drive) != seen.version);
}

std::string BackedUpDrives::readFile(char drive, std::string_view name, std::size_t limit) {
  if (name != fileName_) return drives_.readFile(drive, name, limit);
  return *readShared(drive, name, limit);
}

std::shared_ptr<const std::string> BackedUpDrives::readShared(char drive, std::string_view name,
                                                              std::size_t limit) {
  if (name != fileName_) return drives_.readShared(drive, name, limit);
  VersionedContent read = drives_.readVersioned(drive, name, limit);
  auto shared = std::make_shared<const std::string>(std::move(read.content));
  const std::string& content = *shared;
  if (content.size() >= limit) return shared;
  // The very file this machine knows: nothing to compare, hash or keep.
  if (known_ != nullptr && read.version && !read.changedWhileRead &&
      known_->holdsFile(drive, *read.version)) {
    contentFor(drive) = shared;
    seenFor(drive) = {true, read.version};
    return shared;
  }
  // The version this machine knows is looked at by its stamp alone; its
  // bytes are read only when the file read is another.
  const FileStamp stamp = stampOf(content);
  bool taken = true;
  if (observer_ != nullptr && (known_ == nullptr || !known_->holds(drive, stamp))) {
    static const std::optional<std::string> none;
    const std::optional<std::string>& last = known_ != nullptr ? known_->last(drive) : none;
    // A copy whose stamp was not kept (its run ended first) may still be
    // the file read.
    if (last != content) {
      FoundChanged found;
      found.drive = drive;
      found.before = last ? &*last : nullptr;
      found.after = content;
      if (read.version) found.time = read.version->modified;
      taken = observer_->foundChanged(found);
    }
  }
  // A file that cannot be decoded (half copied) is no version to merge
  // with: the one known before stays.
  if (!taken) return shared;
  contentFor(drive) = shared;
  // A version that changed while it was read is taken for changed again.
  seenFor(drive) = {true, read.changedWhileRead ? std::nullopt : read.version};
  if (known_ != nullptr) {
    known_->remember(drive, content, stamp, read.changedWhileRead ? std::nullopt : read.version);
  }
  return shared;
}

std::unique_ptr<WritableFile> BackedUpDrives::openForWriting(char drive, std::string_view name) {
  std::unique_ptr<WritableFile> file = drives_.openForWriting(drive, name);
  if (name != fileName_) return file;
  return std::make_unique<WatchedFile>(std::move(file), *this, drive);
}

}  // namespace marqueon
