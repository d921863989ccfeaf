#include "platform/files/backed_up_drives.h"

#include <utility>

// XXH3 compiled into the program (no library to load at start): a hash at
// the speed of memory.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "platform/runtime_error.h"

namespace marqueon {

FileStamp stampOf(std::string_view content) {
  return {content.size(), XXH3_64bits(content.data(), content.size())};
}

class BackedUpDrives::WatchedFile final : public WritableFile {
 public:
  WatchedFile(std::unique_ptr<WritableFile> file, BackedUpDrives& owner, char drive)
      : file_(std::move(file)), owner_(owner), drive_(drive) {}

  void write(std::string_view bytes) override {
    file_->write(bytes);
    written_ += bytes;
  }

  void setWriter(std::string_view writer) override {
    writer_ = writer;
    file_->setWriter(writer);
  }

  void close() override {
    if (!keptOld_) {
      // Once per save, even when the close is tried again after a failure.
      keptOld_ = true;
      keepOld();
    }
    file_->close();
    owner_.stampFor(drive_) = stampOf(written_);
    if (owner_.observer_ != nullptr) {
      owner_.observer_->replaced(
          {drive_, writer_, old_ ? &*old_ : nullptr, oldUnreadable_, written_, changedElsewhere_});
    }
  }

 private:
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
      const std::optional<FileStamp>& known = owner_.stampFor(drive_);
      if (known && *known != stampOf(old)) {
        keepChangedElsewhere(old);
      } else {
        backups.keep(drive_, old);
      }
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
    owner_.notices_.push_back(std::move(notice));
    if (owner_.noticed_) owner_.noticed_(owner_.notices_.back());
  }

  std::unique_ptr<WritableFile> file_;
  BackedUpDrives& owner_;
  char drive_;
  std::string written_;
  std::string writer_;
  bool keptOld_ = false;
  bool oldUnreadable_ = false;
  std::optional<std::string> old_;
  std::optional<std::string> changedElsewhere_;
};

BackedUpDrives::BackedUpDrives(Drives& drives, CollectionBackups& backups, std::string fileName,
                               ReplacementObserver* observer)
    : drives_(drives), backups_(backups), fileName_(std::move(fileName)), observer_(observer) {}

std::optional<FileStamp>& BackedUpDrives::stampFor(char drive) {
  if (drive >= 'A' && drive <= 'E') return stamps_[static_cast<std::size_t>(drive - 'A')];
  return noStamp_;
}

std::string BackedUpDrives::readFile(char drive, std::string_view name, std::size_t limit) {
  std::string content = drives_.readFile(drive, name, limit);
  if (name == fileName_ && content.size() < limit) stampFor(drive) = stampOf(content);
  return content;
}

std::unique_ptr<WritableFile> BackedUpDrives::openForWriting(char drive, std::string_view name) {
  std::unique_ptr<WritableFile> file = drives_.openForWriting(drive, name);
  if (name != fileName_) return file;
  return std::make_unique<WatchedFile>(std::move(file), *this, drive);
}

}  // namespace marqueon
