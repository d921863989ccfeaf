// --diff: a backup or any collection file against the drive's collection.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "library/collection_history.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/history_log.h"
#include "support/app_harness.h"
#include "support/fault_drives.h"
#include "support/history_fixture.h"
#include "support/movie_entry.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using namespace std::chrono_literals;
using testing::collectionFile;
using testing::fileNames;
using testing::HistoryTest;
using testing::kChristmas;
using testing::kMovies;
using testing::readBytes;
using testing::recordOf;
using testing::writeBytes;

// The file or backup named is the old side and the drive the new one: "added" means on the drive
// but not in the file, and "removed" the reverse. Swapping the two would turn each expected line
// round.
TEST_F(HistoryTest, DiffComparesABackupOrAFileWithTheDrive) {
  const std::string base = collectionFile(kMovies);
  struct Case {
    const char* what;
    std::vector<std::string> drive;
    std::vector<std::string> changes;
  };
  // Movies are matched by what they hold and not by position, so a reordered drive gives no
  // output. A changed movie lists just the fields that differ, here the loan, while a removed one
  // lists the fields it had filled in.
  const std::vector<Case> cases = {
      {"the same", kMovies, {}},
      {"sorted", {kMovies[2], kMovies[0], kMovies[1]}, {}},
      {"a loan returned",
       {kMovies[0], recordOf("012", "Heat", "R", "2:50", "Crime", ""), kMovies[2]},
       {"changed  012 Heat  on loan to: \"Margaret\" -> \"\""}},
      {"one added, one deleted",
       {kMovies[0], kMovies[1], recordOf("014", "Brazil")},
       {"added    014 Brazil",
        "removed  013 Jaws  rating: \"PG\", run time: \"2:04\", category: "
        "\"Horror\""}},
  };
  // Written once, since a diff only reads it; the loop replaces the drive's collection for each
  // case.
  writeBytes(temporary.path() / "other" / "MOVIES.TPK", base);
  for (const Case& c : cases) {
    screens.givenCollection(50, c.drive);
    std::string expected;
    for (const std::string& change : c.changes) expected += change + "\n";
    ASSERT_EQ(run({"--diff", (temporary.path() / "other" / "MOVIES.TPK").string()}), kToolDone)
        << c.what << err.str();
    EXPECT_EQ(out.str(), expected) << c.what;
  }
  // A backup by its name, on its own drive.
  screens.givenCollection(50, kMovies, 'C');
  // The import saves the three movies before it adds Brazil, so that newest backup and the drive
  // differ by exactly one movie. The "-" makes the tool read the CSV text given as the second
  // argument of run.
  ASSERT_EQ(run({"--import", "csv", "-", "C"}, "tape,title\n014,Brazil\n"), kToolDone);
  const std::string name = backups.list('C').back().name;
  // The backup's name and the drive letter are accepted in either order.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"--diff", name, "C"},
                                                std::vector<std::string>{"--diff", "C", name}}) {
    ASSERT_EQ(run(words), kToolDone) << err.str();
    EXPECT_EQ(out.str(), "added    014 Brazil\n");
  }

  EXPECT_EQ(run({"--diff", "MOVIES-20270115T080000.000Z.TPK"}), kToolRefused);
  EXPECT_NE(err.str().find("MOVIES-20270115T080000.000Z.TPK"), std::string::npos) << err.str();
  // The record itself is a good one, but the lines end in LF alone where a collection file has CR
  // LF, and the file is refused rather than compared.
  writeBytes(temporary.path() / "unix.TPK", " 1 \n" + kMovies[0] + "\n");
  EXPECT_EQ(run({"--diff", (temporary.path() / "unix.TPK").string()}), kToolRefused);
  EXPECT_NE(err.str().find("cannot be compared"), std::string::npos) << err.str();
  // A missing operand is a usage error, unlike a file that is named but cannot be used.
  EXPECT_EQ(run({"--diff"}), kUsageError);
}

}  // namespace
}  // namespace marqueon
