// --backups and --restore.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "support/scenario.h"
#include "support/tool_runner.h"
#include "support/tools_on_a_fixture.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::fileNames;
using testing::readBytes;
using testing::recordOf;
using testing::ToolsOnAFixture;
using testing::ToolsTest;
using testing::writeBytes;

// One sequence, in which each step needs the files the step before left. An import first saves the
// collection as it was, so three imports onto five movies leave backups of 5, 6 and 7 and a drive
// with 8. The expected names go up by one second per backup, so one more backup anywhere would
// shift the later names.
TEST_F(ToolsOnAFixture, BackupsAreKeptListedAndRestored) {
  const std::string original = file("MOVIES.TPK");
  writeBytes(temporary.path() / "one.csv", "tape,title\r\n9,Nine\r\n");
  // The same row goes in each time: a tape number already in use does not stop an import.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(run({"--import", "csv", (temporary.path() / "one.csv").string()}), kToolDone);
  }
  ASSERT_EQ(run({"--backups"}), kToolDone);
  EXPECT_EQ(out.str(),
            "MOVIES-20270115T080001.000Z.TPK  2027-01-15 08:00:01 UTC  5 movies\n"
            "MOVIES-20270115T080002.000Z.TPK  2027-01-15 08:00:02 UTC  6 movies\n"
            "MOVIES-20270115T080003.000Z.TPK  2027-01-15 08:00:03 UTC  7 movies\n");
  EXPECT_EQ(readBytes(backupFolder() / "MOVIES-20270115T080001.000Z.TPK"), original);

  const std::string eightMovies = file("MOVIES.TPK");
  // out and err hold the text of the latest run alone, so check them before the next call of run.
  ASSERT_EQ(run({"--restore", "MOVIES-20270115T080001.000Z.TPK"}), kToolDone) << err.str();
  EXPECT_EQ(out.str(),
            "drive A: MOVIES.TPK restored from MOVIES-20270115T080001.000Z.TPK (5 movies)\n");
  EXPECT_EQ(file("MOVIES.TPK"), original);
  // The file it replaced became a backup in turn.
  EXPECT_EQ(readBytes(backupFolder() / "MOVIES-20270115T080004.000Z.TPK"), eightMovies);

  EXPECT_EQ(run({"--restore", "MOVIES-20990101T000000.000Z.TPK"}), kToolRefused);
  EXPECT_EQ(err.str(),
            "tpk320: drive A: has no backup MOVIES-20990101T000000.000Z.TPK (tpk320 --backups A "
            "lists them)\n");
  // A path that leads out of the backup folder is refused like an unknown name, and the drive's
  // file stays as it was.
  EXPECT_EQ(run({"--restore", "../A/MOVIES.TPK"}), kToolRefused);
  EXPECT_EQ(file("MOVIES.TPK"), original);

  // A damaged backup is listed as such and never restored.
  writeBytes(backupFolder() / "MOVIES-20270115T090000.000Z.TPK", " 1 \n" + std::string(90, 'x'));
  // Made at the time its name says (the listing shows the file's time).
  std::filesystem::last_write_time(
      backupFolder() / "MOVIES-20270115T090000.000Z.TPK",
      std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(1'800'003'600)));
  // 1'800'003'600 seconds after the epoch is 2027-01-15 09:00:00 UTC, which the listing must show.
  ASSERT_EQ(run({"--backups"}), kToolDone);
  EXPECT_NE(out.str().find("MOVIES-20270115T090000.000Z.TPK  2027-01-15 09:00:00 UTC  damaged: "),
            std::string::npos)
      << out.str();
  EXPECT_EQ(run({"--restore", "MOVIES-20270115T090000.000Z.TPK"}), kToolRefused);
  EXPECT_NE(err.str().find("is damaged"), std::string::npos) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"), original);

  // Drive B has no backups: an empty list is a success without output, not a refusal.
  EXPECT_EQ(run({"--backups", "B"}), kToolDone);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace marqueon
