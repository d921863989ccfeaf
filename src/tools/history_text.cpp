#include "tools/history_text.h"

#include <exception>

#include "tools/tool_support.h"

namespace marqueon {

std::string historyMinute(const std::string& time) {
  if (time.size() < 16) return time;
  return time.substr(0, 10) + " " + time.substr(11, 5);
}

std::vector<HistoryEntry> driveHistory(const ToolMachine& machine, char drive) {
  if (machine.history == nullptr) return {};
  try {
    return readHistory(machine.history->lines(drive));
  } catch (const std::exception& error) {
    throw Refusal{"the history of " + driveName(drive) + " cannot be read (" + error.what() + ")"};
  }
}

}  // namespace marqueon
