// The data drives on Linux: drive A: is the folder "$MARQUEON_DATA/A" (created
// when the program first writes to it) unless MARQUEON_DRIVE_A names a folder
// of its own (never created: while it is missing the drive is not ready).
// A file is written as a hidden new file beside it (".MOVIES.TPK.XXXXXXXX.new")
// that is renamed over it; the next write of the same file removes such a new
// file that a killed run left behind, unless a save under way still holds it.
#pragma once

#include <filesystem>

#include "platform/drives.h"
#include "platform/settings.h"

namespace marqueon {

class FolderDrives final : public Drives {
 public:
  explicit FolderDrives(Settings settings);

  std::string readFile(char drive, std::string_view name, std::size_t limit) override;
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override;

  // The folder that holds the drive's files.
  std::filesystem::path folderOf(char drive) const;

 private:
  // The folder of DRIVE for the file NAME, once both are checked (5 for a
  // drive outside A to E or no plain file name, 71 when no data folder is
  // set); `mapped` tells whether it is a folder of the drive's own.
  std::filesystem::path checkedFolder(char drive, std::string_view name, bool& mapped) const;

  Settings settings_;
};

}  // namespace marqueon
