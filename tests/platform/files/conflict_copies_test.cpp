/*
 * Checks how the copies that sync tools leave beside MOVIES.TPK after a conflict are recognised by
 * name, listed and removed. The first test puts a table of bare names to isConflictCopyName and
 * touches no disk. The second builds a drive folder in a temporary directory, and each of its
 * steps relies on what the earlier ones left there.
 */
#include "platform/files/conflict_copies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime_error.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::writeBytes;

TEST(ConflictCopies, EachSyncToolsNameInAnyCaseIsACopyAndNothingNearIt) {
  struct Case {
    const char* name;
    bool copy;
  };
  // Most false rows miss by one detail: "2027014" is a digit short, "2027-1-4" lacks its zeros,
  // "OLDMOVIES" has text before the stem. "conflicted copy" with only a date is refused, but
  // passes once an owner stands before it or a time such as 002406 follows.
  const Case cases[] = {
      {"MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK", true},
      {"movies.SYNC-CONFLICT-20270104-002406-e27vnak.tpk", true},
      {"MOVIES.sync-conflict-20270104-002406.TPK", true},  // before the id was added
      {"MOVIES (conflict on 2027-01-04).TPK", true},
      {"MOVIES (conflict #2 on 2027-01-04).TPK", true},
      {"MOVIES (conflict_on_2027-01-04).TPK", true},
      {"MOVIES (conflict #12_on_2027-01-04).TPK", true},
      {"Movies (Conflict On 2027-01-04).tpk", true},
      {"MOVIES (Kim's conflicted copy 2027-01-04).TPK", true},
      {"MOVIES (Kim Lee\xE2\x80\x99s conflicted copy 2027-01-04 (1)).TPK", true},
      {"MOVIES (conflicted copy 2027-01-04 002406).TPK", true},
      {"MOVIES (conflicted copy kim 2027-01-04 002406).TPK", true},
      {"MOVIES_conflict-20270104-002406.TPK", true},
      {"MOVIES.TPK", false},
      {"MOVIES.TPK.sync-conflict-20270104-002406-E27VNAK", false},  // not ours: extension lost
      {"MTOT.sync-conflict-20270104-002406-E27VNAK.MAX", false},
      {"MOVIES.sync-conflict-2027014-002406-E27VNAK.TPK", false},
      {"MOVIES (conflict on 2027-1-4).TPK", false},
      {"MOVIES (conflict).TPK", false},
      {"MOVIES (conflicted copy 2027-01-04).TPK", false},
      {"MOVIES (copy).TPK", false},
      {"OLDMOVIES (conflict on 2027-01-04).TPK", false},
      {".MOVIES.TPK.tpk320-new-0123456789abcdef", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isConflictCopyName(c.name, "MOVIES.TPK"), c.copy) << c.name;
  }
}

TEST(ConflictCopies, TheFolderListsOnlyRegularCopiesInByteOrderAndRemovesThem) {
  testing::TemporaryFolder folder;
  const std::filesystem::path drive = folder.path() / "A";
  EXPECT_TRUE(conflictCopiesIn(drive, "MOVIES.TPK").empty());  // no folder yet
  writeBytes(drive / "MOVIES.TPK", "0\r\n");
  writeBytes(drive / "MOVIES (conflict on 2027-01-04).TPK", "0\r\n");
  writeBytes(drive / "MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK", "0\r\n");
  writeBytes(folder.path() / "elsewhere.TPK", "0\r\n");
  // Its name would match and its target is a regular file, so a check that followed links would
  // list it.
  std::filesystem::create_symlink(folder.path() / "elsewhere.TPK",
                                  drive / "MOVIES (conflict #1 on 2027-01-04).TPK");
  std::filesystem::create_directory(drive / "MOVIES (conflict #2 on 2027-01-04).TPK");
  // A space (0x20) sorts before a dot (0x2E), so the name in parentheses comes first.
  EXPECT_EQ(conflictCopiesIn(drive, "MOVIES.TPK"),
            (std::vector<std::string>{"MOVIES (conflict on 2027-01-04).TPK",
                                      "MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK"}));

  removeConflictCopy(drive, "MOVIES (conflict on 2027-01-04).TPK");
  removeConflictCopy(drive, "MOVIES (conflict on 2027-01-04).TPK");  // gone already
  EXPECT_EQ(conflictCopiesIn(drive, "MOVIES.TPK"),
            std::vector<std::string>{"MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK"});
  // With a file inside, the folder can't be removed as an empty one could, so the failure must
  // surface as an exception, unlike a name already gone.
  writeBytes(drive / "MOVIES (conflict #2 on 2027-01-04).TPK/inside", "x");
  EXPECT_THROW(removeConflictCopy(drive, "MOVIES (conflict #2 on 2027-01-04).TPK"), RuntimeError);
}

}  // namespace
}  // namespace marqueon
