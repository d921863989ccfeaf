// The data drives A: to E:, each a folder (see settings.h). File names match
// without regard to case; files the program creates get the name as given.
// Every failure raises a RuntimeError: 53 file missing, 71 drive not ready
// (a dangling link too), 70 no permission or read-only, 61 disk full or a
// file-size limit, 72 I/O error. A file that is a link out of the drive's
// folder raises ForeignLink, a drive that another process holds DriveInUse,
// a file whose name the drive holds twice in different cases NameClash.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime_error.h"

namespace marqueon {

// What tells one version of a file from another without reading it.
struct FileVersion {
  std::chrono::system_clock::time_point modified;
  unsigned long long fileNumber = 0;  // the inode
  unsigned long long size = 0;
  // When its status last changed (ctime): any write, rename or change of
  // its permissions moves it, and no program can set it back.
  std::chrono::system_clock::time_point statusChanged{};
  bool operator==(const FileVersion&) const = default;
};

// The file that a new file took the place of, read at the very moment of the
// replacement (see WritableFile::closeTakingReplaced).
struct ReplacedFile {
  bool known = false;                  // false: the file cannot tell
  std::optional<std::string> content;  // nullopt: there was none
  // The version of the new file as it took the name (told by its own
  // descriptor, whatever stands at the name a moment later); nullopt where
  // the file cannot tell.
  std::optional<FileVersion> placed;
};

// What a writer that can merge gives when the file it would replace is not
// the version its content grew from (another machine changed it): the merged
// content (nullopt: its own content stays), and what the merge has to tell.
struct MergedContent {
  std::optional<std::string> content;
  std::vector<std::string> notices;
};
// Called with the version the writer's content grew from and the file found.
using ContentMerge = std::function<MergedContent(std::string_view base, std::string_view found)>;

// A file being written. Nothing reaches the file's name until close()
// succeeds: the new content is written beside the old file, flushed to the
// disk and renamed over it, so after any failure or crash the old file or the
// new one is there, whole.
class WritableFile {
 public:
  virtual ~WritableFile() = default;  // without close(): the old file stays as it was
  // Appends the bytes. On failure raises a RuntimeError and leaves the file as
  // it was before the call, so the same call can be made again.
  virtual void write(std::string_view bytes) = 0;
  // Flushes and puts the new file in place. On failure raises a RuntimeError;
  // the call can be made again.
  virtual void close() = 0;
  // Who writes the new file (a command of the screens, a tool), for a
  // history of the saves; a file that keeps none ignores it.
  virtual void setWriter(std::string_view writer) { (void)writer; }
  // How the content is merged with a file changed elsewhere, for a file that
  // watches for those (see BackedUpDrives); others ignore it.
  virtual void setMerge(ContentMerge merge) { (void)merge; }
  // Puts the new file in place as close() does, and gives back the file it
  // replaced as it was at that very moment (as far as `limit` bytes), so
  // that a file arriving at the last moment is in hand, never overwritten
  // unseen. A file that cannot tell only closes.
  virtual ReplacedFile closeTakingReplaced(std::size_t limit) {
    (void)limit;
    close();
    return {};
  }
};

// A data file that is a symbolic link leading out of its drive's folder. It
// is not followed (a prepared disk must not make a save write over a file
// elsewhere), and nothing was read or written.
class ForeignLink : public ProgramError {
 public:
  ForeignLink(std::string link, std::string target)
      : ProgramError(link + " is a link to " + target + ", outside its drive's folder"),
        link_(std::move(link)),
        target_(std::move(target)) {}
  const std::string& link() const { return link_; }
  const std::string& target() const { return target_; }

 private:
  std::string link_;
  std::string target_;
};

// The drive is held by another running copy of the program (or a tool that
// writes to it); nothing was read or written.
class DriveInUse : public ProgramError {
 public:
  DriveInUse(char drive, std::string folder, long holder)
      : ProgramError(std::string("drive ") + drive + ": (" + folder + ") is in use by " +
                     (holder > 0 ? "process " + std::to_string(holder) : "another process")),
        drive_(drive),
        folder_(std::move(folder)),
        holder_(holder) {}
  char drive() const { return drive_; }
  const std::string& folder() const { return folder_; }
  long holder() const { return holder_; }  // the holding process, 0 when it cannot be told

 private:
  char drive_;
  std::string folder_;
  long holder_;
};

// Two files on the drive whose names differ only in case (MOVIES.TPK and
// movies.tpk): the program would read one of them while the user may edit the
// other. Found when a file is read, it ends the load as a damaged file does;
// neither file was read or written. (A save that finds such a pair raises a
// RuntimeError 70 instead, which the recovery offers to retry once one of the
// two is gone.)
class NameClash : public ProgramError {
 public:
  // The drive's folder and the two names, in byte order.
  NameClash(std::string folder, std::string first, std::string second)
      : ProgramError(folder + "/" + first + " and " + folder + "/" + second +
                     " are both on the drive, names that differ only in case; keep one of them"),
        folder_(std::move(folder)),
        first_(std::move(first)),
        second_(std::move(second)) {}
  const std::string& folder() const { return folder_; }
  const std::string& first() const { return first_; }
  const std::string& second() const { return second_; }

 private:
  std::string folder_;
  std::string first_;
  std::string second_;
};

// A file read whole, and which version of it was read.
struct VersionedContent {
  std::string content;
  // The version when the read ended (nullopt when it cannot be told), and
  // whether the file changed while it was read.
  std::optional<FileVersion> version;
  bool changedWhileRead = false;
};

class Drives {
 public:
  virtual ~Drives() = default;
  // Opens NAME on DRIVE ('A' to 'E') and returns its content, at most its
  // first `limit` bytes: reading stops there, so a file far larger than any
  // the program can hold never fills the memory.
  virtual std::string readFile(char drive, std::string_view name, std::size_t limit) = 0;
  // Opens NAME on DRIVE for writing (created or emptied when closed).
  virtual std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) = 0;
  // Which version of NAME on DRIVE is there (its modification time, file
  // number and size), or nullopt when there is none or it cannot be told.
  virtual std::optional<FileVersion> fileVersion(char drive, std::string_view name) {
    (void)drive;
    (void)name;
    return std::nullopt;
  }
  // Reads NAME as readFile does and tells which version it read. Drives that
  // know the open file tell it from that alone; the others look at the name
  // before and after the read.
  virtual VersionedContent readVersioned(char drive, std::string_view name, std::size_t limit) {
    VersionedContent read;
    const std::optional<FileVersion> before = fileVersion(drive, name);
    read.content = readFile(drive, name, limit);
    read.version = fileVersion(drive, name);
    read.changedWhileRead = before != read.version;
    return read;
  }
  // Reads NAME as readFile does, into a text the drives may keep as well
  // (the watched drives keep the file they read without a copy of it).
  virtual std::shared_ptr<const std::string> readShared(char drive, std::string_view name,
                                                        std::size_t limit) {
    return std::make_shared<const std::string>(readFile(drive, name, limit));
  }
  // Whether NAME on DRIVE may have been replaced since this run last read or
  // wrote it, for drives that watch it; false where that cannot be told.
  virtual bool changedSinceSeen(char drive, std::string_view name) {
    (void)drive;
    (void)name;
    return false;
  }
};

}  // namespace marqueon
