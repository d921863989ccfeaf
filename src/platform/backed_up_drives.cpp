#include "platform/backed_up_drives.h"

#include <utility>

#include "platform/runtime_error.h"

namespace marqueon {

namespace {

class BackedUpFile final : public WritableFile {
 public:
  BackedUpFile(std::unique_ptr<WritableFile> file, Drives& drives, CollectionBackups& backups,
               char drive, std::string name)
      : file_(std::move(file)),
        drives_(drives),
        backups_(backups),
        drive_(drive),
        name_(std::move(name)) {}

  void write(std::string_view bytes) override { file_->write(bytes); }

  void close() override {
    if (!backedUp_) {
      // Once per save, even when the close is tried again after a failure.
      backedUp_ = true;
      try {
        std::string old = drives_.readFile(drive_, name_, BackedUpDrives::kLongestBackup + 1);
        if (old.size() > BackedUpDrives::kLongestBackup) {
          backups_.noteFailure(name_ + " is too large to keep");
        } else {
          backups_.keep(drive_, old);
        }
      } catch (const RuntimeError& error) {
        if (error.number() != kFileNotFound) {
          backups_.noteFailure(error.detail().empty() ? error.what() : error.detail());
        }
      } catch (const ProgramError& error) {
        // The old file became a link out of the folder, or got a twin in
        // another case, since the save began: no backup, but the save goes on.
        backups_.noteFailure(error.what());
      }
    }
    file_->close();
  }

 private:
  std::unique_ptr<WritableFile> file_;
  Drives& drives_;
  CollectionBackups& backups_;
  char drive_;
  std::string name_;
  bool backedUp_ = false;
};

}  // namespace

BackedUpDrives::BackedUpDrives(Drives& drives, CollectionBackups& backups, std::string fileName)
    : drives_(drives), backups_(backups), fileName_(std::move(fileName)) {}

std::string BackedUpDrives::readFile(char drive, std::string_view name, std::size_t limit) {
  return drives_.readFile(drive, name, limit);
}

std::unique_ptr<WritableFile> BackedUpDrives::openForWriting(char drive, std::string_view name) {
  std::unique_ptr<WritableFile> file = drives_.openForWriting(drive, name);
  if (name != fileName_) return file;
  return std::make_unique<BackedUpFile>(std::move(file), drives_, backups_, drive, fileName_);
}

}  // namespace marqueon
