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
// system without such attributes the first line is read instead.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_stamp.h"

namespace marqueon {

class KnownVersions {
 public:
  // stateFolder: "$XDG_STATE_HOME/marqueon" or the like; empty for none
  // (nothing is then known or kept).
  explicit KnownVersions(std::string stateFolder);

  // Whether the version kept for DRIVE is the file with STAMP: only the
  // copy's first line is read, so a read of the version known costs no copy.
  bool holds(char drive, const FileStamp& stamp);
  // The version last read or written on DRIVE, or nullopt when none is kept.
  const std::optional<std::string>& last(char drive);
  // Keeps CONTENT (whose stamp is STAMP) as DRIVE's version; never throws.
  void remember(char drive, std::string_view content, const FileStamp& stamp) noexcept;
  void remember(char drive, std::string_view content) noexcept {
    remember(drive, content, stampOf(content));
  }

 private:
  std::filesystem::path fileOf(char drive) const;
  // The stamp of DRIVE's copy: its attribute's, or its first line's.
  std::optional<FileStamp> keptStamp(char drive) const;

  std::filesystem::path folder_;
  // What this run knows the kept copies are (their first lines), so that an
  // equal one is not written again, and what they hold once asked.
  std::array<std::optional<FileStamp>, 5> stamps_;
  std::array<bool, 5> stampLooked_{};
  std::array<std::optional<std::string>, 5> cached_;
  std::array<bool, 5> looked_{};
};

}  // namespace marqueon
