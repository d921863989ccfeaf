// --backups: the kept backups of MOVIES.TPK, each with its time and movies.
#include <ostream>

#include "library/library_files.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

int runBackups(const ToolRequest& request, ToolMachine& machine) {
  std::vector<BackupEntry> entries;
  try {
    entries = machine.backups.list(request.drive);
  } catch (const RuntimeError& error) {
    throw Refusal{"the backups of " + driveName(request.drive) +
                  " cannot be listed: " + describe(error)};
  }
  for (const BackupEntry& entry : entries) {
    machine.out << entry.name << "  " << entry.time << "  ";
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
