// --backups: the kept backups of MOVIES.TPK, each with its time (local, with
// its offset from UTC) and movies.
#include <cstdio>
#include <ctime>
#include <ostream>
#include <string_view>

#include "library/library_files.h"
#include "tools/collection_tools.h"
#include "tools/history_text.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// The time of the listing ("2026-12-24 08:03:12 UTC") in local time, with
// its offset from UTC; as it stands where it does not read.
std::string listedLocalTime(const ToolMachine& machine, const std::string& listed) {
  std::tm utc{};
  char zone[4] = {};
  if (std::sscanf(listed.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %3s", &utc.tm_year, &utc.tm_mon,
                  &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, zone) != 7 ||
      std::string_view(zone) != "UTC") {
    return listed;
  }
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  const std::time_t seconds = timegm(&utc);
  return localTime(machine, std::chrono::system_clock::from_time_t(seconds), true, " UTC");
}

}  // namespace

int runBackups(const ToolRequest& request, ToolMachine& machine) {
  std::vector<BackupEntry> entries;
  try {
    entries = machine.backups.list(request.drive);
  } catch (const RuntimeError& error) {
    throw Refusal{"the backups of " + driveName(request.drive) +
                  " cannot be listed: " + describe(error)};
  }
  for (const BackupEntry& entry : entries) {
    machine.out << entry.name << "  " << listedLocalTime(machine, entry.time) << "  ";
    try {
      const MovieLibrary library =
          loadCollectionBytes(machine.backups.read(request.drive, entry.name));
      machine.out << movieCount(static_cast<std::size_t>(library.totalCount()));
    } catch (const DamagedFile& damaged) {
      machine.out << "damaged: " << damaged.what();
    } catch (const RuntimeError& error) {
      machine.out << "unreadable: " << describe(error);
    }
    machine.out << '\n';
  }
  return kToolDone;
}

}  // namespace marqueon
