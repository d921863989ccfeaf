// --conflicts: each conflict copy of the drive's MOVIES.TPK in a block: its
// name, then what only it holds, what it changed, and what it and the
// collection changed differently.
#include <ostream>

#include "library/library_files.h"
#include "platform/outside_text.h"
#include "tools/conflict_merge.h"
#include "tools/history_text.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// Sorts the merge report into three lists before printing, because a section's heading line
// already says whether anything follows it.
void printBlock(std::ostream& out, const CopyMerge& merge) {
  std::vector<std::string> only;
  std::vector<std::string> changed;
  // Whatever is not an addition, a movie the copy removed included, lands under the changed ones.
  for (const MovieChange& change : merge.merge.report.theirs) {
    const std::string line = "  " + printableText(describeChange(change));
    (change.kind == MovieChange::Kind::added ? only : changed).push_back(line);
  }
  std::vector<std::string> differently;
  for (const FieldConflict& conflict : merge.merge.report.conflicts) {
    differently.push_back("  " + printableText(describeConflict(conflict)));
  }
  // A removal that was overruled shares the last section with the field conflicts, after them.
  for (const RemovalOverruled& removal : merge.merge.report.removals) {
    differently.push_back("  " + printableText(describeRemoval(removal)));
  }
  const auto section = [&out](const char* title, const std::vector<std::string>& lines) {
    // An empty list still gets its heading, as in " only in the copy: none".
    out << title << (lines.empty() ? " none\n" : "\n");
    for (const std::string& line : lines) out << line << '\n';
  };
  section(" only in the copy:", only);
  section(" changed in the copy:", changed);
  section(" changed differently here:", differently);
  if (!merge.ancestorFound) {
    out << " (the file it was made from is not among this machine's backups: its differences "
           "are taken as its own changes)\n";
  }
  if (merge.merge.report.tooLarge) out << " merging it would pass the capacity\n";
}

}  // namespace

int runConflicts(const ToolRequest& request, ToolMachine& machine) {
  const std::vector<std::string> names = conflictCopyNames(machine, request.drive);
  if (names.empty()) return kToolDone;
  // Read once for all the copies and outside the try below, so a failure here ends the command
  // instead of being reported against a copy.
  const MovieLibrary collection = loadCollection(machine.drives, request.drive);
  const std::vector<HistoryEntry> history = driveHistory(machine, request.drive);
  bool first = true;
  for (const std::string& name : names) {
    if (!first) machine.out << '\n';
    first = false;
    machine.out << printableText(name) << '\n';
    // One unreadable copy costs only its own block, and the loop goes on. The merge is complete
    // before printBlock starts, so when reading or merging throws, the message follows the name
    // directly.
    try {
      printBlock(
          machine.out,
          mergeCopy(machine, request.drive, collection, name,
                    machine.drives.readFile(request.drive, name, kBackupReadLimit), history));
    } catch (const DamagedFile& damaged) {
      machine.out << " cannot be read: " << printableText(damaged.what()) << '\n';
    } catch (const RuntimeError& error) {
      machine.out << " cannot be read: " << describe(error) << '\n';
    }
  }
  // Copies that differ or cannot be read leave the exit code alone; --check is what signals
  // unmerged copies by its code.
  return kToolDone;
}

}  // namespace marqueon
