#include "tools/collection_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "support/library_records.h"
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
  // The loop stops at 1,048,577 bytes, a header of 12 and 209,713 rows of 5, which is just one
  // byte more than 1 MiB.
  writeBytes(temporary.path() / "big.csv", big);
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.words, big), kToolRefused);
    const std::string message = err.str();
    EXPECT_TRUE(message.starts_with("tpk320: " + c.error)) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }
  // Capacity without movies: MOVIES.TPK is yet to be made, as on a first run.
  writeBytes(drive('D') / "MTOT.MAX", numberLine(50));
  // A drive with a capacity but no MOVIES.TPK counts as an empty collection, so the export
  // succeeds with the header row alone.
  EXPECT_EQ(run({"--export", "csv", "D"}), kToolDone);
  EXPECT_EQ(out.str(), "tape,title,rating,run_time,category,on_loan_to\r\n");
}

// No backup has been made when --restore runs here, yet its message is about the hold: the hold is
// tried before the backup is looked for. Tools that only read go on working.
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

TEST_F(ToolsTest, TwoFilesOfOneNameInTwoCasesAreRefusedNamingBoth) {
  givenCollection(50, {recordOf("001", "One")});
  writeBytes(drive() / "movies.tpk", collectionFile({recordOf("002", "Two")}));
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--export", "csv"}, {"--find", "One"}, {"--check"}}) {
    EXPECT_EQ(run(words), kToolRefused) << words[0];
    EXPECT_EQ(err.str(), "tpk320: drive A: " + drive().string() + "/MOVIES.TPK and " +
                             drive().string() +
                             "/movies.tpk are both on the drive, names that differ only in "
                             "case; keep one of them; neither file is read\n")
        << words[0];
    EXPECT_EQ(out.str(), "") << words[0];
  }
}

// A FIFO that no one writes to would hold a tool for ever: every tool that
// reads a file refuses it at once, as it refuses a folder, and reads nothing.
TEST_F(ToolsTest, AFifoOrAFolderGivenToReadIsRefusedAtOnce) {
  givenCollection(100, {recordOf("007", "Jaws")});
  const std::string before = file("MOVIES.TPK");
  const std::string fifo = (temporary.path() / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = temporary.path().string();
  struct Case {
    std::vector<std::string> words;
    std::string kind;
  } cases[] = {
      {{"--diff"}, "a MOVIES.TPK file"},     {{"--import", "csv"}, "a CSV file"},
      {{"--import", "json"}, "a JSON file"}, {{"--import", "xlsx"}, "an XLSX file"},
      {{"--import", "ods"}, "an ODS file"},
  };
  for (const Case& c : cases) {
    for (const std::string& name : {fifo, folder}) {
      std::vector<std::string> words = c.words;
      words.push_back(name);
      EXPECT_EQ(run(words), kToolRefused) << c.kind << " " << name;
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(err.str(), "tpk320: " + name +
                               (name == fifo ? ": a pipe or a device, not " + c.kind +
                                                   "; give - to read standard input\n"
                                             : ": a folder, not " + c.kind + "\n"))
          << c.kind;
      EXPECT_EQ(file("MOVIES.TPK"), before);
    }
  }
}

// A refusal quotes what came from outside cut to one line's worth, names a
// number too large as such, and takes --separator only where a file has one.
TEST_F(ToolsTest, RefusalsNameTheirCauseInOneShortLine) {
  givenCollection(100, {recordOf("007", "Jaws", "", "", "", "Kim")});
  const std::string before = file("MOVIES.TPK");
  const std::string key(900'000, 'k');
  writeBytes(temporary.path() / "in.json", "[{\"" + key + "\": \"x\"}]");
  const std::string json = (temporary.path() / "in.json").string();
  writeBytes(temporary.path() / "in.csv", "tape," + key + "\r\n1,x\r\n");
  const std::string csv = (temporary.path() / "in.csv").string();
  const std::string cut = std::string(60, 'k') + "...";
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string said;
  } cases[] = {
      {{"--import", "json", json},
       kToolRefused,
       json + " movie 1: unknown key \"" + cut +
           "\" (the keys are tape, title, rating, run_time, category, on_loan_to); nothing "
           "added"},
      {{"--import", "csv", csv},
       kToolRefused,
       csv + " row 1: unknown column \"" + cut +
           "\" (the columns are tape, title, rating, run_time, category, on_loan_to); nothing "
           "added"},
      {{"--loans", "--days", "99999999999999999999"},
       kToolRefused,
       "--days 99999999999999999999 is too large: at most 9223372036854775807 days"},
      {{"--loans", "--days", "-99999999999999999999"},
       kToolRefused,
       "--days needs a whole number of days (0 or more), not \"-99999999999999999999\""},
      {{"--import", "json", json, "--separator", ";"},
       kUsageError,
       "--separator goes with --import csv only: a JSON file has no separator"},
      {{"--import", "xlsx", json, "--separator", "tab"},
       kUsageError,
       "--separator goes with --import csv only: an XLSX file has no separator"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.words), c.code) << c.said.substr(0, 80);
    EXPECT_EQ(err.str(), "tpk320: " + c.said + "\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(file("MOVIES.TPK"), before);
  }
}

}  // namespace
}  // namespace marqueon
