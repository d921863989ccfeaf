// The tools on a drive folder that a sync tool shares with another machine:
// what arrives from there is in this machine's history, dated by its file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using namespace std::chrono_literals;
using testing::collectionFile;
using testing::recordOf;
using testing::writeBytes;

class TwoMachinesTest : public testing::ToolsTest {
 protected:
  TwoMachinesTest() { knownVersions = true; }

  // The other machine's save, as the sync tool brings it: its own time kept.
  void arrives(const std::vector<std::string>& records, std::chrono::system_clock::time_point at) {
    writeBytes(drive() / "MOVIES.TPK", collectionFile(records));
    std::filesystem::last_write_time(drive() / "MOVIES.TPK", std::chrono::file_clock::from_sys(at));
  }
};

TEST_F(TwoMachinesTest, ALoanMadeElsewhereYesterdayIsDatedYesterdayHere) {
  givenCollection(50, {recordOf("011", "Alien"), recordOf("012", "Heat")});
  ASSERT_EQ(run({"--loans"}), kToolDone);  // this machine has seen the collection
  arrives({recordOf("011", "Alien", "", "", "", "Kim"), recordOf("012", "Heat")}, now - 24h);
  ASSERT_EQ(run({"--loans", "--days", "30"}), kToolDone) << out.str() << err.str();
  EXPECT_EQ(out.str(), "");
  ASSERT_EQ(run({"--loans"}), kToolDone);
  EXPECT_EQ(out.str(),
            "011  Alien                              Kim             since 2027-01-14 (1 day)\n");
  ASSERT_EQ(run({"--history"}), kToolDone);
  EXPECT_EQ(out.str(),
            "2027-01-14 08:00  found changed elsewhere\n"
            "2027-01-14 08:00  changed  011 Alien  on loan to: \"\" -> \"Kim\"\n");
}

TEST_F(TwoMachinesTest, HistoryAloneRecordsWhatArrivedAndRecordsItOnce) {
  givenCollection(50, {recordOf("011", "Alien")});
  ASSERT_EQ(run({"--history"}), kToolDone);
  EXPECT_EQ(out.str(), "");
  arrives({recordOf("011", "Alien"), recordOf("020", "Ran")}, now - 2h);
  for (int time = 0; time < 2; ++time) {
    ASSERT_EQ(run({"--history"}), kToolDone);
    EXPECT_EQ(out.str(),
              "2027-01-15 06:00  found changed elsewhere\n"
              "2027-01-15 06:00  added    020 Ran\n");
  }
}

}  // namespace
}  // namespace marqueon
