// --check: the odd records it names are those --stats counts.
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

// The tape numbers and run times that --stats counts as "not a number" and
// "unreadable" are the movies --check names.
TEST_F(ToolsTest, CheckNamesTheOddRecordsThatStatsCounts) {
  givenCollection(100, {recordOf("A12", "Alien", "", "2h"), recordOf("0 7", "Jaws", "", "2:04"),
                        recordOf("008", "Heat", "", " 90 "), recordOf("009", "Ran", "", "1:75"),
                        recordOf("010", "Brazil", "", "")});
  EXPECT_EQ(run({"--check"}), kToolRefused);
  EXPECT_EQ(out.str(),
            "movie 1 (A12 Alien): a tape number that is not all digits\n"
            "movie 1 (A12 Alien): a run time that does not read as hours:minutes or minutes: "
            "\"2h\"\n"
            "movie 2 (0 7 Jaws): a tape number that is not all digits\n"
            "movie 4 (009 Ran): a run time that does not read as hours:minutes or minutes: "
            "\"1:75\"\n");
  ASSERT_EQ(run({"--stats"}), kToolDone);
  EXPECT_NE(out.str().find("2 unreadable, 1 not given"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("2 not a number"), std::string::npos) << out.str();
}

TEST_F(ToolsOnAFixture, AnUnreadableCollectionIsRefusedInOneLine) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  } cases[] = {
      {{"--export", "csv", "D"}, "drive D: holds no collection yet: MTOT.MAX is missing"},
      {{"--loans", "D"}, "drive D: holds no collection yet"},
      {{"--import", "csv", "/nonexistent/in.csv"}, "/nonexistent/in.csv: cannot be read"},
      {{"--import", "csv", temporary.path().string()},
       temporary.path().string() + ": a folder, not a CSV file"},
      {{"--import", "csv", (temporary.path() / "big.csv").string()},
       (temporary.path() / "big.csv").string() + " is larger than 1 MiB"},
      {{"--import", "csv", "-"}, "- is larger than 1 MiB"},
  };
  // Far more than a collection's CSV, read no further than its limit.
  std::string big = "tape,title\r\n";
  while (big.size() <= (1u << 20)) big += "1,A\r\n";
  writeBytes(temporary.path() / "big.csv", big);
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.words, big), kToolRefused);
    const std::string message = err.str();
    EXPECT_TRUE(message.starts_with("tpk320: " + c.error)) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }
  // Capacity without movies: MOVIES.TPK is yet to be made, as on a first run.
  writeBytes(drive('D') / "MTOT.MAX", numberLine(50));
  EXPECT_EQ(run({"--export", "csv", "D"}), kToolDone);
  EXPECT_EQ(out.str(), "tape,title,rating,run_time,category,on_loan_to\r\n");
}

TEST_F(ToolsOnAFixture, AToolThatWritesRefusesADriveInUse) {
  driveInUse = "drive A: is in use by tpk320 (process 4242)";
  const std::string before = file("MOVIES.TPK");
  writeBytes(temporary.path() / "in.csv", "tape,title\r\n9,New\r\n");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--import", "csv", (temporary.path() / "in.csv").string()},
        {"--capacity", "500"},
        {"--restore", "MOVIES-20270115T080001.000Z.TPK"}}) {
    EXPECT_EQ(run(words), kToolRefused) << words[0];
    EXPECT_EQ(err.str(), "tpk320: drive A: is in use by tpk320 (process 4242)\n");
  }
  EXPECT_EQ(file("MOVIES.TPK"), before);
  EXPECT_EQ(file("MTOT.MAX"), numberLine(100));
  EXPECT_EQ(run({"--export", "csv"}), kToolDone) << "reading needs no hold";
}

TEST_F(ToolsOnAFixture, BackupsAreKeptListedAndRestored) {
  const std::string original = file("MOVIES.TPK");
  writeBytes(temporary.path() / "one.csv", "tape,title\r\n9,Nine\r\n");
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
  EXPECT_EQ(run({"--restore", "../A/MOVIES.TPK"}), kToolRefused);
  EXPECT_EQ(file("MOVIES.TPK"), original);

  // A damaged backup is listed as such and never restored.
  writeBytes(backupFolder() / "MOVIES-20270115T090000.000Z.TPK", " 1 \n" + std::string(90, 'x'));
  // Made at the time its name says (the listing shows the file's time).
  std::filesystem::last_write_time(
      backupFolder() / "MOVIES-20270115T090000.000Z.TPK",
      std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(1'800'003'600)));
  ASSERT_EQ(run({"--backups"}), kToolDone);
  EXPECT_NE(out.str().find("MOVIES-20270115T090000.000Z.TPK  2027-01-15 09:00:00 UTC  damaged: "),
            std::string::npos)
      << out.str();
  EXPECT_EQ(run({"--restore", "MOVIES-20270115T090000.000Z.TPK"}), kToolRefused);
  EXPECT_NE(err.str().find("is damaged"), std::string::npos) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"), original);

  EXPECT_EQ(run({"--backups", "B"}), kToolDone);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace marqueon
