// The saves' history as the tools print it: one line per change, oldest
// first, "2026-12-25 16:37  changed  011 Alien  on loan to: \"\" -> \"Kim\"".
#pragma once

#include <string>
#include <vector>

#include "library/collection_history.h"
#include "tools/collection_tools.h"

namespace marqueon {

// "2026-12-25 16:37" of a history time (UTC).
std::string historyMinute(const std::string& time);

// The history of the drive, oldest first; Refusal when it cannot be read.
// None when the machine keeps no history.
std::vector<HistoryEntry> driveHistory(const ToolMachine& machine, char drive);

}  // namespace marqueon
