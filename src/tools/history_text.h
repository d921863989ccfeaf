// The saves' history as the tools print it: one line per change, oldest
// first, "2026-12-25 16:37  changed  011 Alien  on loan to: \"\" -> \"Kim\"".
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "library/collection_history.h"
#include "tools/collection_tools.h"

namespace marqueon {

// "2026-12-25 16:37" of a history time (UTC).
std::string historyMinute(const std::string& time);

// A time as the tools print it, in local time, to the minute or (SECONDS) to
// the second, with its offset from UTC after it: "2026-12-25 17:37 +01:00";
// where the local time is UTC, AT_UTC after it instead (" UTC", or nothing).
// A history time that does not read is given as it stands.
std::string localTime(const ToolMachine& machine, std::chrono::system_clock::time_point time,
                      bool seconds, std::string_view atUtc);
std::string localTime(const ToolMachine& machine, const std::string& historyTime);

// The history of the drive, oldest first; Refusal when it cannot be read.
// None when the machine keeps no history.
std::vector<HistoryEntry> driveHistory(const ToolMachine& machine, char drive);

}  // namespace marqueon
