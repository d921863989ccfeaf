// --restore NAME: a kept backup put back as MOVIES.TPK, through the save
// (so the file it replaces is kept in its turn).
#include <ostream>

#include "library/library_files.h"
#include "platform/outside_text.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

// The drive is held before the backup is read, and the backup is parsed and measured against the
// drive's capacity before saveCollection, the single write here. A Refusal from the earlier steps
// therefore leaves MOVIES.TPK as it was.
int runRestore(const ToolRequest& request, ToolMachine& machine) {
  holdDrive(machine, request.drive);
  // For the messages; the read below takes the argument as it was given.
  const std::string name = printableText(request.argument);
  MovieLibrary library;
  try {
    library = loadCollectionBytes(machine.backups.read(request.drive, request.argument));
  } catch (const DamagedFile& damaged) {
    throw Refusal{"the backup " + name + " is damaged: " + damaged.what() + "; nothing restored"};
  } catch (const RuntimeError& error) {
    // A missing backup gets a hint to the list of names; other read errors carry their own text
    // through describe.
    if (error.number() == kFileNotFound) {
      throw Refusal{driveName(request.drive) + " has no backup " + name + " (tpk320 --backups " +
                    request.drive + " lists them)"};
    }
    throw Refusal{"the backup " + name + ": " + describe(error)};
  }
  // The capacity the restored collection must fit, as every later load and
  // import checks it.
  MovieLibrary drive;
  // The capacity goes into a second MovieLibrary, so the list just loaded from the backup stays
  // untouched.
  try {
    readCapacityFile(drive, DataFiles{machine.drives, request.drive, nullptr});
  } catch (const RuntimeError& error) {
    if (error.number() == kFileNotFound) {
      throw Refusal{driveName(request.drive) + " holds no collection yet: " + kCapacityFileName +
                    " is missing (tpk320 --capacity N " + request.drive +
                    " creates it); nothing restored"};
    }
    throw Refusal{driveName(request.drive) + " " + describe(error) + "; nothing restored"};
  } catch (const DamagedFile& damaged) {
    throw Refusal{driveName(request.drive) + " " + damaged.what() + "; nothing restored"};
  }
  // An exact fit passes: 50 movies go into a capacity of 50, while 60 are refused with the advice
  // to run --capacity 60.
  if (library.totalCount() > drive.capacity) {
    throw Refusal{"the backup " + name + " holds " + std::to_string(library.totalCount()) +
                  " movies, more than the capacity of " + driveName(request.drive) + " (" +
                  std::to_string(drive.capacity) + "); tpk320 --capacity " +
                  std::to_string(library.totalCount()) + " " + request.drive +
                  " raises it first; nothing restored"};
  }
  saveCollection(machine.drives, request.drive, library);
  // Set after the save has returned, since saveCollection throws when it could not write.
  machine.written = "the restore was written to " + driveName(request.drive);
  machine.out << driveName(request.drive) << " " << kCollectionFileName << " restored from " << name
              << " (" << movieCount(static_cast<std::size_t>(library.totalCount())) << ")\n";
  return kToolDone;
}

}  // namespace marqueon
