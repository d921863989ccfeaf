// --capacity N: MTOT.MAX written anew, never below the movies held.
#include <ostream>

#include "library/library_files.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

// Rewrites the capacity of one drive, holding the drive before the load and checking the movie
// count before the write, so a refused request leaves the file as it was.
int runCapacity(const ToolRequest& request, ToolMachine& machine) {
  holdDrive(machine, request.drive);
  const MovieLibrary library = loadCollection(machine.drives, request.drive, true);
  // Equality passes: with 120 movies held, 120 is accepted and 119 refused.
  if (request.capacity < library.totalCount()) {
    throw Refusal{driveName(request.drive) + " holds " + std::to_string(library.totalCount()) +
                  " movies, more than a capacity of " + std::to_string(request.capacity)};
  }
  try {
    writeCapacityFile(request.capacity, DataFiles{machine.drives, request.drive, nullptr});
  } catch (const RuntimeError& error) {
    throw Refusal{driveName(request.drive) + " " + kCapacityFileName +
                  " not written: " + describe(error)};
  }
  // Set only once the write has returned without throwing.
  machine.written = "the capacity was written to " + driveName(request.drive);
  machine.out << driveName(request.drive) << " capacity " << request.capacity;
  // The library was loaded before the write, so this is still the old capacity; zero or less is
  // left out.
  if (library.capacity > 0) machine.out << " (was " << library.capacity << ")";
  machine.out << ", " << library.totalCount() << " movies held\n";
  return kToolDone;
}

}  // namespace marqueon
