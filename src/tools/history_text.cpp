/*
 * Turns history times into the text the tools print, and reads a drive's history for them. Both
 * forms of localTime end in the one that takes a time point, which gets the UTC offset from the
 * machine or, failing that, the system.
 */
#include "tools/history_text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "tools/tool_support.h"

namespace marqueon {

// Cuts by position: characters 0 to 9 are the date, 11 to 15 the time, and character 10 is
// dropped. A shorter text comes back unchanged.
std::string historyMinute(const std::string& time) {
  if (time.size() < 16) return time;
  return time.substr(0, 10) + " " + time.substr(11, 5);
}

namespace {

std::chrono::seconds systemUtcOffset(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::chrono::seconds(0);
  return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace

std::string localTime(const ToolMachine& machine, std::chrono::system_clock::time_point time,
                      bool seconds, std::string_view atUtc) {
  namespace chrono = std::chrono;
  const chrono::seconds offset =
      machine.utcOffset ? machine.utcOffset(time) : systemUtcOffset(time);
  // The offset is added before the day is split off, so the date moves too: 23:30 UTC at +01:00
  // prints as 00:30 of the next day.
  const auto local = chrono::floor<chrono::seconds>(time) + offset;
  const auto day = chrono::floor<chrono::days>(local);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss clock(local - day);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
  std::string out = text;
  if (seconds) {
    std::snprintf(text, sizeof text, ":%02d", static_cast<int>(clock.seconds().count()));
    out += text;
  }
  if (offset == chrono::seconds(0)) return out + std::string(atUtc);
  // The sign is printed separately, so the division works on the absolute value: -12600 seconds
  // are 210 minutes and print as "-03:30".
  const long minutes = std::abs(static_cast<long>(offset.count())) / 60;
  std::snprintf(text, sizeof text, " %c%02ld:%02ld", offset.count() < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return out + text;
}

std::string localTime(const ToolMachine& machine, const std::string& historyTime) {
  const std::optional<std::chrono::system_clock::time_point> time = timeOfHistory(historyTime);
  return time ? localTime(machine, *time, false, "") : historyTime;
}

std::vector<HistoryEntry> driveHistory(const ToolMachine& machine, char drive) {
  if (machine.history == nullptr) return {};
  // Failures to fetch the lines and to parse them both end as the same Refusal.
  try {
    return readHistory(machine.history->lines(drive));
  } catch (const std::exception& error) {
    throw Refusal{"the history of " + driveName(drive) + " cannot be read (" + error.what() + ")"};
  }
}

}  // namespace marqueon
