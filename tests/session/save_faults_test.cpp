// The whole program saving over a drive that fails part way through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/app_harness.h"
#include "support/fault_drives.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::FaultOperation;
using testing::fileNames;
using testing::recordOf;
using testing::Scenario;

const std::vector<std::string> kUnsorted = {recordOf("3", "Gamma"), recordOf("1", "Alpha"),
                                            recordOf("2", "Beta")};
const std::vector<std::string> kSorted = {recordOf("1", "Alpha"), recordOf("2", "Beta"),
                                          recordOf("3", "Gamma")};
const char* kDiskMessage = "Please insert disk or close drive door!  Then press a key....";

TEST(SaveFaults, WhileTheDriveIsNotReadyTheOldCollectionStaysWhole) {
  Scenario s;
  s.givenCollection(50, kUnsorted);
  s.injectFaults().failAlways(FaultOperation::write, 71);
  s.terminal.type("31");  // sort by tape number, which saves
  EXPECT_EQ(s.run("A"), std::nullopt);
  EXPECT_EQ(s.text(25, 10, 61), kDiskMessage);
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(kUnsorted));
  EXPECT_EQ(fileNames(s.drive()), (std::vector<std::string>{"MOVIES.TPK", "MTOT.MAX"}));
}

TEST(SaveFaults, AfterTheDriveIsReadyAgainTheSaveEndsWithTheWholeFile) {
  // The drive fails at the open, at the write of the whole file or at the close.
  for (FaultOperation operation :
       {FaultOperation::openForWriting, FaultOperation::write, FaultOperation::close}) {
    Scenario s;
    s.givenCollection(50, kUnsorted);
    testing::FaultDrives& faults = s.injectFaults();
    faults.failAt(operation, 1, 71);
    s.terminal.type("31 ");  // sort by tape number; a key when asked for the disk
    EXPECT_EQ(s.run("A"), std::nullopt);
    EXPECT_EQ(faults.failed(), 1) << testing::nameOf(operation);
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(kSorted)) << testing::nameOf(operation);
    EXPECT_EQ(fileNames(s.drive()), (std::vector<std::string>{"MOVIES.TPK", "MTOT.MAX"}));
    EXPECT_EQ(s.text(25, 1, 14), "<S>ound is On ") << testing::nameOf(operation);
  }
}

TEST(SaveFaults, AFileSizeLimitIsAFullDiskWithItsChoice) {
  Scenario s;
  s.givenCollection(50, kUnsorted);
  s.terminal.type("31");  // sort by tape number, which saves
  // `ulimit -f`: the save stops part way with EFBIG (the program ignores SIGXFSZ).
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::optional<int> code = s.run("A");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(code, std::nullopt);
  // The cause follows the number: a size limit, not a disk that is full.
  EXPECT_EQ(s.text(25, 1, 60), "Error 61: Disk full (file too large).  R to retry, Q to quit");
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(kUnsorted));
}

TEST(SaveFaults, AWriteCutShortByAFullDiskIsMadeAgainWholeAfterR) {
  // The new file may grow to 100 bytes, so the one write of the whole file
  // (251 bytes) stops part way, as on a full disk; the limit is lifted when
  // the user answers.
  testing::RigScenario s;
  s.givenCollection(50, kUnsorted);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = signal(SIGXFSZ, SIG_IGN);
  std::string asked;
  s.hooked.onKey = [&](int taken) {
    if (taken != 3) return;
    asked = s.row(25);
    setrlimit(RLIMIT_FSIZE, &saved);
  };
  rlimit limit = saved;
  limit.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  s.terminal.type("31r");  // sort by tape number; R when the disk is full
  const auto code = s.run("A");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(code, std::nullopt);
  EXPECT_EQ(asked.substr(0, 60), "Error 61: Disk full (file too large).  R to retry, Q to quit");
  EXPECT_EQ(s.faulty->log(),
            (std::vector<std::string>{"read MTOT.MAX", "read MOVIES.TPK", "open MOVIES.TPK",
                                      "write 251 error 61", "write 251", "close"}));
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(kSorted));
  EXPECT_EQ(fileNames(s.drive()), (std::vector<std::string>{"MOVIES.TPK", "MTOT.MAX"}));
  EXPECT_EQ(s.text(25, 1, 14), "<S>ound is On ");
}

}  // namespace
}  // namespace marqueon
