/*
 * A save only flags its drive; the next change query there runs the step, then asks the wrapped
 * drives.
 */
#include "platform/files/drives_after_saves.h"

namespace marqueon {

void DrivesAfterSaves::noteSaved(char drive) noexcept {
  if (drive >= 'A' && drive <= 'E') saved_[static_cast<std::size_t>(drive - 'A')] = true;
}

bool DrivesAfterSaves::changedSinceSeen(char drive, std::string_view name) {
  if (drive >= 'A' && drive <= 'E' && saved_[static_cast<std::size_t>(drive - 'A')]) {
    // Cleared first, so a save noted during the step stays flagged.
    saved_[static_cast<std::size_t>(drive - 'A')] = false;
    step_(drive);
  }
  return drives_.changedSinceSeen(drive, name);
}

}  // namespace marqueon
