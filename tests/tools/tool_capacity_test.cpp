/*
 * Takes --capacity through its limits in a single sequence, where each step starts from the files
 * the earlier ones left. Values other than whole numbers from 50 to 999 are usage errors; a value
 * in range is refused if the drive holds more movies than that or its collection cannot be read. A
 * refusal leaves MTOT.MAX as it was.
 */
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

TEST_F(ToolsOnAFixture, TheCapacityWithinItsLimits) {
  // All sixty share one tape number: the limit is on records, not on distinct numbers.
  givenCollection(100, std::vector<std::string>(60, recordOf("001", "Filler")));
  for (const char* refused : {"49", "1000", "0", "x", "75.5"}) {
    EXPECT_EQ(run({"--capacity", refused}), kUsageError) << refused;
  }
  EXPECT_EQ(run({"--capacity", "59"}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: drive A: holds 60 movies, more than a capacity of 59\n");
  EXPECT_EQ(file("MTOT.MAX"), numberLine(100));

  EXPECT_EQ(run({"--capacity", "60"}), kToolDone);
  EXPECT_EQ(out.str(), "drive A: capacity 60 (was 100), 60 movies held\n");
  EXPECT_EQ(file("MTOT.MAX"), " 60 \r\n");
  EXPECT_EQ(run({"--capacity", "999"}), kToolDone);
  EXPECT_EQ(file("MTOT.MAX"), " 999 \r\n");

  // A new drive gets its capacity file; the program then starts without asking.
  EXPECT_EQ(run({"--capacity", "50", "E"}), kToolDone);
  EXPECT_EQ(out.str(), "drive E: capacity 50, 0 movies held\n");
  EXPECT_EQ(file("MTOT.MAX", 'E'), " 50 \r\n");
  // One letter for each run that got as far as a drive: 59, 60 and 999 on A, then 50 on E. The
  // five usage errors came before that and add none.
  EXPECT_EQ(heldDrives, "AAAE");

  // A capacity file the program would refuse is simply written anew.
  writeBytes(drive() / "MTOT.MAX", " 0 \r\n");
  EXPECT_EQ(run({"--capacity", "999"}), kToolDone) << err.str();
  // There is no "(was ...)" because the old file gave no valid capacity to report.
  EXPECT_EQ(out.str(), "drive A: capacity 999, 60 movies held\n");

  // A collection the program would refuse is not counted on.
  writeBytes(drive() / "MOVIES.TPK", " 1 \r\n" + std::string(81, 'x') + "\r\n");
  EXPECT_EQ(run({"--capacity", "500"}), kToolRefused);
  EXPECT_NE(err.str().find("MOVIES.TPK line 2"), std::string::npos) << err.str();
  EXPECT_EQ(file("MTOT.MAX"), " 999 \r\n");
}

}  // namespace
}  // namespace marqueon
