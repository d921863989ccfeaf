// The version of each drive's MOVIES.TPK that this machine last read or
// wrote, kept outside the drive folders as STATE/known/<drive letter>.TPK,
// so that a run can tell a file that changed elsewhere since (a copy that a
// sync tool brought from another machine) even across runs. It only serves
// to compare: a copy that is missing or cannot be written costs no save. It
// is written over in place without a flush to the disk, after a line of its
// size and hash, so that a copy a crash cut short is taken for none.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marqueon {

class KnownVersions {
 public:
  // stateFolder: "$XDG_STATE_HOME/marqueon" or the like; empty for none
  // (nothing is then known or kept).
  explicit KnownVersions(std::string stateFolder);

  // The version last read or written on DRIVE, or nullopt when none is kept.
  const std::optional<std::string>& last(char drive);
  // Keeps CONTENT as DRIVE's version; never throws.
  void remember(char drive, std::string_view content) noexcept;

 private:
  std::filesystem::path fileOf(char drive) const;

  std::filesystem::path folder_;
  // What this run knows the kept copies hold, so that an equal one is not
  // written again.
  std::array<std::optional<std::string>, 5> cached_;
  std::array<bool, 5> looked_{};
};

}  // namespace marqueon
