// The conflict copies that a sync tool leaves beside MOVIES.TPK in a drive
// folder (platform/files/conflict_copies.h), merged into the collection movie
// by movie: three-way against the copy's ancestor, the file its writer
// replaced, found among this machine's backups by what the history says
// that save changed. Without one, what the copy adds or changes is taken,
// and the history tells a movie removed here from one the copy added. The
// collection's value stays where both changed one field. A merged copy
// moves into the backups, so that the sync tool carries its removal to the
// other machine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library/collection_history.h"
#include "library/collection_merge.h"
#include "library/movie_library.h"
#include "tools/collection_tools.h"

namespace marqueon {

// The names of the drive's conflict copies (none when the machine names no
// drive folders).
std::vector<std::string> conflictCopyNames(const ToolMachine& machine, char drive);

// A copy (or any collection file) merged into the drive's collection, not
// yet written.
struct CopyMerge {
  std::string name;   // as the lines name it
  std::string bytes;  // the file as read
  bool ancestorFound = false;
  MergeResult merge;  // the collection is "ours", the copy "theirs"
};

// The merge of BYTES into COLLECTION; DamagedFile when the copy cannot be
// loaded. HISTORY: the drive's, oldest first.
CopyMerge mergeCopy(const ToolMachine& machine, char drive, const MovieLibrary& collection,
                    std::string name, std::string bytes, const std::vector<HistoryEntry>& history);

// The lines of what the merge does to the collection, as --import's dry run
// gives them: "added    ...", "changed  ...", "removed  ...", then each field
// where the collection's value stays and each removal not taken.
std::vector<std::string> mergeLines(const MovieLibrary& collection, const CopyMerge& merge);

// Writes the merged collection (WRITER names the merge in the history), then
// keeps the copy in the backups and, when MOVE is set, removes it from the
// drive folder. Returns the backup's name. Refusal when the merge is too
// large or the collection cannot be written; the copy then stays.
std::string writeMerge(ToolMachine& machine, char drive, const MovieLibrary& collection,
                       const CopyMerge& merge, const std::string& writer, bool move);

// After a save of the drive's collection: merges every conflict copy found
// (one that cannot be read or merged stays) and returns the one line that
// tells it, or nullopt when there was none.
std::optional<std::string> mergeConflictCopiesAfterSave(ToolMachine& machine, char drive);

}  // namespace marqueon
