// Drives that run a step of their owner's after a save of a file, at the
// moment the program next asks whether that file changed since it saw it
// (when a command of the screens starts): the step may change the file on
// the drive (merge the sync tools' conflict copies into it), and the answer
// then tells the program to read it again. Everything else passes through.
#pragma once

#include <array>
#include <functional>

#include "platform/drives.h"

namespace marqueon {

class DrivesAfterSaves final : public Drives {
 public:
  using Step = std::function<void(char drive)>;
  // STEP runs once for each drive saved since it last ran; it never throws.
  DrivesAfterSaves(Drives& drives, Step step) : drives_(drives), step_(std::move(step)) {}

  // A save of DRIVE's file is in place (told by the saves' observer).
  void noteSaved(char drive) noexcept;

  std::string readFile(char drive, std::string_view name, std::size_t limit) override {
    return drives_.readFile(drive, name, limit);
  }
  std::shared_ptr<const std::string> readShared(char drive, std::string_view name,
                                                std::size_t limit) override {
    return drives_.readShared(drive, name, limit);
  }
  VersionedContent readVersioned(char drive, std::string_view name, std::size_t limit) override {
    return drives_.readVersioned(drive, name, limit);
  }
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override {
    return drives_.openForWriting(drive, name);
  }
  std::optional<FileVersion> fileVersion(char drive, std::string_view name) override {
    return drives_.fileVersion(drive, name);
  }
  // Runs the step first when DRIVE was saved since it last ran.
  bool changedSinceSeen(char drive, std::string_view name) override;

 private:
  Drives& drives_;
  Step step_;
  std::array<bool, 5> saved_{};  // drives A: to E:
};

}  // namespace marqueon
