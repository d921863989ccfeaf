// --merge NAME|FILE [--dry-run]: merges one conflict copy of the drive's
// MOVIES.TPK (or any MOVIES.TPK given by its path) into the collection now,
// with the lines and totals of --import; a conflict copy of the drive then
// moves into the backups.
#include <algorithm>
#include <filesystem>
#include <ostream>

#include "library/library_files.h"
#include "platform/files/conflict_copies.h"
#include "platform/outside_text.h"
#include "tools/conflict_merge.h"
#include "tools/history_text.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// Whether the file of the path is a conflict copy in the drive's folder, as
// the name it has there.
std::optional<std::string> copyInDriveFolder(const ToolMachine& machine, char drive,
                                             const std::string& argument) {
  const std::vector<std::string> names = conflictCopyNames(machine, drive);
  // A listed name is taken before the argument is tried as a path, so a file of that name in the
  // current folder does not hide the drive's copy.
  if (std::find(names.begin(), names.end(), argument) != names.end()) return argument;
  const std::filesystem::path path(argument);
  std::error_code error;
  const std::string name = path.filename().string();
  // A path counts only when it leads to the very file in the drive's folder; a namesake elsewhere
  // is treated as an outside file. A failing equivalent sets error and returns false, so a path
  // that does not exist ends in nullopt, not in an exception.
  if (machine.driveFolder && std::find(names.begin(), names.end(), name) != names.end() &&
      std::filesystem::equivalent(path, machine.driveFolder(drive) / name, error)) {
    return name;
  }
  return std::nullopt;
}

// With 10 movies before, 2 added, 1 changed and 1 removed, 10 - 1 - 1 = 8 are unchanged and the
// drive holds 8 + 1 + 2 = 11.
std::string totals(const MovieLibrary& collection, const CopyMerge& merge, char drive,
                   bool dryRun) {
  std::size_t counts[3] = {0, 0, 0};
  std::vector<MovieFields> before;
  std::vector<MovieFields> after;
  for (int position = 1; position <= collection.totalCount(); ++position) {
    before.push_back(exportedFields(collection.at(position)));
  }
  for (const MovieRecord& record : merge.merge.records) after.push_back(exportedFields(record));
  for (const MovieChange& change : changesBetween(before, after)) {
    // The kind is the index, so its values must stay 0 added, 1 removed, 2 changed, as the text
    // below reads them.
    ++counts[static_cast<int>(change.kind)];
  }
  const std::size_t held = counts[0] + counts[1] + counts[2] == 0 ? before.size() : after.size();
  return std::to_string(counts[0]) + " added, " + std::to_string(counts[2]) + " changed, " +
         std::to_string(counts[1]) + " removed, " +
         std::to_string(before.size() - counts[1] - counts[2]) + " unchanged; " + driveName(drive) +
         (dryRun ? " would hold " : " holds ") + movieCount(held) + " (capacity " +
         std::to_string(collection.capacity) + ")";
}

}  // namespace

int runMerge(const ToolRequest& request, ToolMachine& machine) {
  const char drive = request.drive;
  const std::optional<std::string> copy = copyInDriveFolder(machine, drive, request.argument);
  const std::string bytes =
      copy ? machine.drives.readFile(drive, *copy, kBackupReadLimit)
           : readInputFile(request.argument, machine.in, kBackupReadLimit, "a MOVIES.TPK file",
                           "is larger than any collection file");
  // Taken before the collection is loaded, so that the merge starts from the state under the hold,
  // but after the input, so that waiting on standard input does not keep the drive.
  if (!request.dryRun()) holdDrive(machine, drive);
  const MovieLibrary collection = loadCollection(machine.drives, drive);
  CopyMerge merge;
  // Only DamagedFile is reworded here. A Refusal from driveHistory passes through and ends the
  // merge, where runLoans goes on without dates.
  try {
    merge = mergeCopy(machine, drive, collection, copy ? *copy : request.argument, bytes,
                      driveHistory(machine, drive));
  } catch (const DamagedFile& damaged) {
    throw Refusal{printableText(request.argument) + " cannot be merged: " + damaged.what()};
  }
  for (const std::string& line : mergeLines(collection, merge)) machine.out << line << '\n';
  if (request.dryRun()) {
    machine.out << totals(collection, merge, drive, true) << "; nothing written\n";
    return kToolDone;
  }
  const std::string kept =
      writeMerge(machine, drive, collection, merge, "--merge", copy.has_value());
  // Reached only when writeMerge did not throw. The collection still has its state from before the
  // merge, which totals needs for its comparison.
  machine.written = "the merge was written to " + driveName(drive);
  machine.out << totals(collection, merge, drive, false) << "; " << printableText(merge.name)
              << (copy ? " moved to the backups as " : " kept in the backups as ") << kept << '\n';
  return kToolDone;
}

}  // namespace marqueon
