// The data drives on Linux: drive A: is the folder "$MARQUEON_DATA/A" (created
// when the program first writes to it) unless MARQUEON_DRIVE_A names a folder
// of its own (never created: while it is missing the drive is not ready).
// A file is written as a hidden new file beside it
// (".MOVIES.TPK.tpk320-new-" and 16 hex digits) that is renamed over it; the
// next write of any file on the drive removes every such new file that a
// killed run left behind (of MOVIES.TPK and of MTOT.MAX alike), unless a save
// under way still holds it. Two files whose names differ only in case are
// refused: reading raises NameClash, writing a RuntimeError 70. A file that is a link is
// followed only while it leads to a place inside its drive's folder.
//
// A drive is held for the whole run: before the first file of a drive is read
// or written, the process takes an advisory lock (flock) on the drive's folder
// itself, so no file is added to the drive, and the lock ends with the process
// however it ends. A drive that another process holds raises DriveInUse.
#pragma once

#include <array>
#include <filesystem>

#include "platform/drives.h"
#include "platform/file_descriptor.h"
#include "platform/settings.h"

namespace marqueon {

// What taking a drive's lock found.
struct DriveLock {
  enum class State {
    held,         // this process holds the drive (taken now or before)
    busy,         // another process holds it: see holder
    unavailable,  // no folder yet, or one whose file system keeps no locks
  };
  State state = State::unavailable;
  long holder = 0;  // busy: the holding process's id, 0 when it cannot be told
};

class FolderDrives final : public Drives {
 public:
  // Whether reading a drive holds it: for the program's whole run, or only
  // writing does (the tools that only read run while a copy of the program
  // holds the drive; a save replaces a file whole, so they read the old file
  // or the new one).
  enum class Holding { wholeRun, writesOnly };
  explicit FolderDrives(Settings settings, Holding holding = Holding::wholeRun);
  ~FolderDrives() override;  // gives up the drives it holds
  FolderDrives(const FolderDrives&) = delete;
  FolderDrives& operator=(const FolderDrives&) = delete;

  // Takes the lock on DRIVE's folder unless this process holds it already.
  // The file operations take it themselves (and raise DriveInUse when busy);
  // a tool that must know before it starts asks here. Creates nothing.
  DriveLock lockDrive(char drive);

  std::string readFile(char drive, std::string_view name, std::size_t limit) override;
  VersionedContent readVersioned(char drive, std::string_view name, std::size_t limit) override;
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override;
  std::optional<FileVersion> fileVersion(char drive, std::string_view name) override;

  // The folder that holds the drive's files.
  const std::filesystem::path& folderOf(char drive) const;

 private:
  // The folder of DRIVE for the file NAME, once both are checked (5 for a
  // drive outside A to E or no plain file name, 71 when no data folder is
  // set); `mapped` tells whether it is a folder of the drive's own.
  const std::filesystem::path& checkedFolder(char drive, std::string_view name, bool& mapped) const;

  // Takes the drive's lock before a file of FOLDER is touched; raises
  // DriveInUse when another process holds it.
  void holdDrive(char drive, const std::filesystem::path& folder);
  DriveLock lockFolder(int index, const std::filesystem::path& folder);
  // Reads NAME whole; the version read too when TELL_VERSION.
  VersionedContent read(char drive, std::string_view name, std::size_t limit, bool tellVersion);

  Settings settings_;
  Holding holding_;
  std::array<std::filesystem::path, 5> folders_;  // each drive's folder, empty for none
  std::array<FileDescriptor, 5> locks_;           // the open folders holding the locks
};

}  // namespace marqueon
