// The version of each drive's MOVIES.TPK that this machine last read or
// wrote, kept outside the drive folders as STATE/known/<drive letter>.TPK,
// so that a run can tell a file that changed elsewhere since (a copy that a
// sync tool brought from another machine) even across runs. It only serves
// to compare: a copy that is missing or cannot be written costs no save. It
// is written over in place without a flush to the disk, after a line of its
// size and hash, so that a copy a crash cut short is taken for none. The same
// size and hash are an extended attribute of the copy (user.marqueon.stamp),
// which one system call reads: a read of the version known opens no copy.
// The attribute is removed before the copy is written and set again after
// it, so an attribute that is there tells the copy's version; on a file
// system without such attributes the first line is read instead. Once the
// file read or written has stood unchanged for a while (its status changed
// kSettled ago or longer), the attribute also tells that file's version
// (file number, size, modification and status-change times): a later read
// of the very same file then needs neither the copy nor a hash of its bytes.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "platform/files/file_stamp.h"

namespace marqueon {

class KnownVersions {
 public:
  // stateFolder: "$XDG_STATE_HOME/marqueon" or the like; empty for none
  // (nothing is then known or kept).
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  explicit KnownVersions(std::string stateFolder, Clock now = std::chrono::system_clock::now);

  // How long a file must have stood unchanged for its version to be kept:
  // longer than any file system's clock step, so that a file changed later
  // has another status-change time.
  static constexpr std::chrono::seconds kSettled{2};

  // Whether the version kept for DRIVE is the very file VERSION (the
  // attribute alone is read; false where it tells no file's version).
  bool holdsFile(char drive, const FileVersion& version);

  // Whether the version kept for DRIVE is the file with STAMP: only the
  // copy's first line is read, so a read of the version known costs no copy.
  bool holds(char drive, const FileStamp& stamp);
  // The version last read or written on DRIVE, or nullopt when none is kept.
  const std::optional<std::string>& last(char drive);
  // Keeps CONTENT (whose stamp is STAMP, read or written as the file
  // VERSION where that is known) as DRIVE's version; never throws.
  void remember(char drive, std::string_view content, const FileStamp& stamp,
                const std::optional<FileVersion>& version = std::nullopt) noexcept;
  void remember(char drive, std::string_view content) noexcept {
    remember(drive, content, stampOf(content));
  }

 private:
  std::filesystem::path fileOf(char drive) const;
  // The stamp of DRIVE's copy: its attribute's, or its first line's.
  void lookAtKept(char drive);
  // The attribute's text for the copy of STAMP, and the file's VERSION once it is settled.
  std::string attributeText(const FileStamp& stamp,
                            const std::optional<FileVersion>& version) const;

  std::filesystem::path folder_;
  // What this run knows the kept copies are (their first lines), so that an
  // equal one is not written again, and what they hold once asked.
  Clock now_;
  std::array<std::optional<FileStamp>, 5> stamps_;
  std::array<std::optional<FileVersion>, 5> files_;  // the file's version the attribute tells
  std::array<bool, 5> stampLooked_{};
  std::array<std::optional<std::string>, 5> cached_;
  std::array<bool, 5> looked_{};
};

}  // namespace marqueon
