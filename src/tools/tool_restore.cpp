// --restore NAME: a kept backup put back as MOVIES.TPK, through the save
// (so the file it replaces is kept in its turn).
#include <ostream>

#include "library/library_files.h"
#include "platform/outside_text.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

int runRestore(const ToolRequest& request, ToolMachine& machine) {
  holdDrive(machine, request.drive);
  const std::string name = printableText(request.argument);
  MovieLibrary library;
  try {
    library = loadCollectionBytes(machine.backups.read(request.drive, request.argument));
  } catch (const DamagedFile& damaged) {
    throw Refusal{"the backup " + name + " is damaged: " + damaged.what() + "; nothing restored"};
  } catch (const RuntimeError& error) {
    if (error.number() == kFileNotFound) {
      throw Refusal{driveName(request.drive) + " has no backup " + name + " (tpk320 --backups " +
                    request.drive + " lists them)"};
    }
    throw Refusal{"the backup " + name + ": " + describe(error)};
  }
  saveCollection(machine.drives, request.drive, library);
  machine.out << driveName(request.drive) << " " << kCollectionFileName << " restored from " << name
              << " (" << movieCount(static_cast<std::size_t>(library.totalCount())) << ")\n";
  return kToolDone;
}

}  // namespace marqueon
