// The copies of a file that a sync tool leaves beside it in the drive folder
// when two machines changed the file at the same time (MOVIES.TPK changed on
// a laptop and a desktop while they could not see each other). Each tool
// marks the name of its copy in its own way, between the name's stem and its
// extension, in any case:
//   MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK  (the machine's short id;
//                                                      none before it was named)
//   MOVIES (conflict on 2027-01-04).TPK, MOVIES (conflict #1 on 2027-01-04).TPK,
//   MOVIES (conflict_on_2027-01-04).TPK, MOVIES (conflict #1_on_2027-01-04).TPK
//   MOVIES (Kim's conflicted copy 2027-01-04).TPK, ... 2027-01-04 (1)).TPK
//   MOVIES (conflicted copy 2027-01-04 002406).TPK, with a user's name before
//                                                   the date in later clients
//   MOVIES_conflict-20270104-002406.TPK               (the older form of these)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

// Whether NAME is a conflict copy's name of the file FILE_NAME ("MOVIES.TPK").
bool isConflictCopyName(std::string_view name, std::string_view fileName);

// The conflict copies of FILE_NAME in FOLDER, in byte order of their names:
// the regular files only (never a link, a FIFO or a folder). None when the
// folder is missing or cannot be listed.
std::vector<std::string> conflictCopiesIn(const std::filesystem::path& folder,
                                          std::string_view fileName);

// Removes the conflict copy NAME from FOLDER (once its content is kept
// elsewhere). Raises a RuntimeError when it cannot be removed; a copy that is
// gone already is no error.
void removeConflictCopy(const std::filesystem::path& folder, std::string_view name);

}  // namespace marqueon
