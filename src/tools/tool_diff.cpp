// --diff NAME|FILE: the movies added, removed and changed from a backup of
// the drive (or any MOVIES.TPK given by its path) to the drive's collection.
#include <ostream>

#include "library/collection_changes.h"
#include "library/library_files.h"
#include "platform/outside_text.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// The bytes of the backup NAME of the drive, or else of the file of that path.
std::string comparedBytes(const ToolRequest& request, ToolMachine& machine) {
  try {
    return machine.backups.read(request.drive, request.argument);
  } catch (const RuntimeError& error) {
    if (error.number() != kFileNotFound) {
      throw Refusal{"the backup " + printableText(request.argument) + ": " + describe(error)};
    }
  }
  return readInputFile(request.argument, machine.in, kBackupReadLimit, "a MOVIES.TPK file",
                       "is larger than any collection file");
}

std::vector<MovieFields> moviesOf(const MovieLibrary& library) {
  std::vector<MovieFields> movies;
  for (int position = 1; position <= library.totalCount(); ++position) {
    movies.push_back(exportedFields(library.at(position)));
  }
  return movies;
}

}  // namespace

int runDiff(const ToolRequest& request, ToolMachine& machine) {
  const std::string bytes = comparedBytes(request, machine);
  std::vector<MovieFields> before;
  try {
    before = moviesOfFile(bytes);
  } catch (const DamagedFile& damaged) {
    throw Refusal{printableText(request.argument) + " cannot be compared: " + damaged.what()};
  } catch (const RuntimeError& error) {
    throw Refusal{printableText(request.argument) + " cannot be compared: " + describe(error)};
  }
  const std::vector<MovieFields> after = moviesOf(loadCollection(machine.drives, request.drive));
  std::string out;
  for (const MovieChange& change : changesBetween(before, after)) {
    out += printableText(describeChange(change)) + "\n";
  }
  machine.out << out;
  return kToolDone;
}

}  // namespace marqueon
