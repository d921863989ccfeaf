/*
 * Restores a backup of 60 movies onto a drive with capacity 50 and expects a refusal that leaves
 * the collection alone, then success once the capacity is raised. A drive with no capacity file
 * must refuse too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/library_records.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::readBytes;
using testing::recordOf;
using testing::ToolsTest;
using testing::writeBytes;

TEST_F(ToolsTest, ARestoreMustFitTheCapacity) {
  backups =
      CollectionBackups(settings.stateFolder, [] { return std::chrono::system_clock::now(); });
  givenCollection(50, {recordOf("001", "One")});
  std::vector<std::string> sixty;
  // Tape numbers run from 101 to 160, so they all have three digits and none repeats.
  for (int i = 1; i <= 60; ++i) sixty.push_back(recordOf(std::to_string(100 + i), "M"));
  const std::string name = "MOVIES-20270115T080001.000Z.TPK";
  writeBytes(backupFolder() / name, collectionFile(sixty));
  // Kept to compare after the refusal, since an exit code alone would not show a partial write.
  const std::string before = file("MOVIES.TPK");

  EXPECT_EQ(run({"--restore", name}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: the backup " + name +
                           " holds 60 movies, more than the capacity of drive A: (50); "
                           "tpk320 --capacity 60 A raises it first; nothing restored\n");
  EXPECT_EQ(file("MOVIES.TPK"), before);

  // Sixty movies in a capacity of 60 is an exact fit, which must be accepted.
  ASSERT_EQ(run({"--capacity", "60"}), kToolDone);
  EXPECT_EQ(run({"--restore", name}), kToolDone) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile(sixty));
  // A header without rows brings no movies to add to the full drive.
  ASSERT_EQ(run({"--import", "csv", "-"}, "tape,title\r\n"), kToolDone) << "the drive still loads";

  // A drive without a capacity file holds no collection to restore into.
  writeBytes(backupFolder('B') / name, collectionFile(sixty));
  EXPECT_EQ(run({"--restore", name, "B"}), kToolRefused);
  EXPECT_NE(err.str().find("MTOT.MAX is missing"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace marqueon
