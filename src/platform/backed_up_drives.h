// Drives that keep a backup of one file before a save replaces it: the
// collection file's old content goes to the backups just before the new file
// is put in its place. Everything else passes through unchanged.
#pragma once

#include <string>

#include "platform/collection_backups.h"
#include "platform/drives.h"

namespace marqueon {

class BackedUpDrives final : public Drives {
 public:
  // fileName: the file whose replacements are backed up (MOVIES.TPK).
  BackedUpDrives(Drives& drives, CollectionBackups& backups, std::string fileName);

  // A file longer than this is not kept (no collection file is near it).
  static constexpr std::size_t kLongestBackup = 64 * 1024 * 1024;

  std::string readFile(char drive, std::string_view name, std::size_t limit) override;
  // For the backed-up file: the old content is kept (once, at the first
  // close()) before the new file replaces it. A file that is not there yet
  // has nothing to keep; a backup that fails is noted and the save goes on.
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override;

 private:
  Drives& drives_;
  CollectionBackups& backups_;
  std::string fileName_;
};

}  // namespace marqueon
