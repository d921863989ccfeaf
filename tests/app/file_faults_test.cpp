// Every file operation of a start-up and of a save failing in turn, with each
// disk error the drives report and each answer of the user. The operations of
// a clean run are counted first; then each one fails once and is allowed
// again. Afterwards the collection on the drive is the old one or the new
// one, whole, and the program has gone on or ended as the answer said.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "support/app_harness.h"
#include "support/fault_drives.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

const std::string kDiskMessage = "Please insert disk or close drive door!  Then press a key....";

const std::vector<std::string> kOld = {recordOf("3", "Gamma", "PG", "98", "Drama", "Ann"),
                                       recordOf("1", "Alpha"), recordOf("2", "Beta")};
const std::vector<std::string> kNew = {recordOf("1", "Alpha"), recordOf("2", "Beta"),
                                       recordOf("3", "Gamma", "PG", "98", "Drama", "Ann")};

// An error and the key the user answers it with.
struct Answer {
  int error;
  std::string key;
  bool goesOn;  // the operation is tried again (false: the program ends)
};

const std::vector<Answer> kAnswers = {
    {61, "r", true}, {61, "q", false}, {70, "R", true}, {70, "Q", false},
    {71, " ", true}, {71, "q", true},  // any key after the disk message tries again
    {72, "r", true}, {72, "q", false},
};

std::string line(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

bool isRead(const std::string& entry) {
  return entry.rfind("read ", 0) == 0;
}

// The file a read of the log names ("read MTOT.MAX error 53").
std::string readName(const std::string& entry) {
  return entry.substr(5, entry.find(' ', 5) - 5);
}

// A call that the drives failed themselves (a missing file) never ran to its
// end, so it cannot fail after it; nor can a write that reported a failure
// be taken as done.
std::vector<FaultTiming> timingsOf(const std::string& entry) {
  if (entry.rfind("write", 0) == 0 || entry.find(" error ") != std::string::npos) {
    return {FaultTiming::before};
  }
  return {FaultTiming::before, FaultTiming::after};
}

// Row 25 while the program waits for the answer to the error.
std::string expectedMessage(const Answer& answer, const std::string& startupFile) {
  if (answer.error == 71) return line(std::string(9, ' ') + kDiskMessage);
  std::string message =
      "Error " + std::to_string(answer.error) + ": " + std::string(errorText(answer.error));
  if (!startupFile.empty()) message += " in A:" + startupFile;
  return line(message + ".  R to retry, Q to quit");
}

std::string describe(int call, const std::string& entry, FaultTiming timing, const Answer& answer) {
  return "call " + std::to_string(call) + " (" + entry + ")" +
         (timing == FaultTiming::after ? " failing after it ran" : "") + ", error " +
         std::to_string(answer.error) + ", key '" + answer.key + "'";
}

// The rows 25 of the screen at each key the program takes.
struct KeyWatch {
  explicit KeyWatch(RigScenario& s) {
    s.hooked.onKey = [this, &s](int) { rows.push_back(s.row(25)); };
  }
  std::vector<std::string> rows;
};

// The calls of a clean run of the scenario, in order.
std::vector<std::string> cleanCalls(const std::vector<std::string>& keys) {
  RigScenario s;
  s.givenCollection(50, kOld);
  for (const std::string& key : keys) s.terminal.press(key);
  EXPECT_EQ(s.run(), std::nullopt);
  return s.faulty->log();
}

TEST(FileFaults, EveryCallOfAStartUpAndASaveFailsInTurnAndTheFileIsOldOrNewWhole) {
  const std::vector<std::string> startUp = cleanCalls({});
  const std::vector<std::string> withSave = cleanCalls({"3", "1"});  // sort by tape number
  ASSERT_EQ(startUp, (std::vector<std::string>{"read MTOT.MAX", "read MOVIES.TPK"}));
  ASSERT_EQ(withSave, (std::vector<std::string>{"read MTOT.MAX", "read MOVIES.TPK",
                                                "open MOVIES.TPK", "write 251", "close"}));
  const std::string oldFile = collectionFile(kOld);
  const std::string newFile = collectionFile(kNew);

  for (int call = 1; call <= static_cast<int>(withSave.size()); ++call) {
    const std::string& entry = withSave[call - 1];
    const bool atStartUp = call <= static_cast<int>(startUp.size());
    for (FaultTiming timing : timingsOf(entry)) {
      for (const Answer& answer : kAnswers) {
        const std::string what = describe(call, entry, timing, answer);
        RigScenario s;
        s.givenCollection(50, kOld);
        s.faulty->failCall(call, answer.error, 1, timing);
        KeyWatch watch(s);
        if (atStartUp) s.terminal.press(answer.key);
        s.terminal.type("31");
        if (!atStartUp) s.terminal.press(answer.key);

        const std::optional<int> code = s.run();
        EXPECT_EQ(s.faulty->failed(), 1) << what;
        const std::size_t answerKey = atStartUp ? 0 : 2;
        ASSERT_GT(watch.rows.size(), answerKey) << what;
        EXPECT_EQ(watch.rows[answerKey], expectedMessage(answer, atStartUp ? readName(entry) : ""))
            << what;
        EXPECT_EQ(fileNames(s.drive()), (std::vector<std::string>{"MOVIES.TPK", "MTOT.MAX"}))
            << what;
        EXPECT_EQ(s.file("MTOT.MAX"), numberLine(50)) << what;

        if (answer.goesOn) {
          // The failed call ran again, the sort was saved, the menu is back.
          EXPECT_EQ(code, std::nullopt) << what;
          EXPECT_EQ(s.file("MOVIES.TPK"), newFile) << what;
          const MovieLibrary& library = s.program().library;
          ASSERT_EQ(library.totalCount(), 3) << what;
          for (int position = 1; position <= 3; ++position) {
            EXPECT_EQ(library.at(position).text(), kNew[position - 1]) << what;
          }
          EXPECT_EQ(s.text(19, 35, 11), "Select One:") << what;
          EXPECT_EQ(s.text(25, 1, 14), "<S>ound is On ") << what;
        } else {
          // The program ended at the message, which stays on the screen; the
          // file is the old one, unless the close had put the new one in place.
          EXPECT_EQ(code, 0) << what;
          const bool newInPlace = entry == "close" && timing == FaultTiming::after;
          EXPECT_EQ(s.file("MOVIES.TPK"), newInPlace ? newFile : oldFile) << what;
          EXPECT_EQ(s.row(25), watch.rows[answerKey]) << what;
          EXPECT_EQ(s.terminal.keysLeft(), atStartUp ? 2u : 0u) << what;
        }
      }
    }
  }
}

// The first run creates both files inside the recovery, where a failure is not
// offered again but ends the program naming it. Whatever the call and the
// answer, each file is missing or whole, and the next start finishes the job.
TEST(FileFaults, EveryCallOfAFirstRunFailsInTurnAndTheNextStartCompletesIt) {
  std::vector<std::string> firstRun;
  {
    RigScenario s;
    s.terminal.typeLine("50");
    ASSERT_EQ(s.run(), std::nullopt);
    firstRun = s.faulty->log();
  }
  ASSERT_EQ(firstRun,
            (std::vector<std::string>{"read MTOT.MAX error 53", "open MTOT.MAX", "write 6", "close",
                                      "read MTOT.MAX", "read MOVIES.TPK error 53",
                                      "open MOVIES.TPK", "write 5", "close", "read MOVIES.TPK"}));
  const int capacityClosed = 4;    // the call that puts MTOT.MAX in place
  const int collectionClosed = 9;  // the call that puts MOVIES.TPK in place
  const int question = 1;          // the capacity question follows this call

  for (int call = 1; call <= static_cast<int>(firstRun.size()); ++call) {
    const std::string& entry = firstRun[call - 1];
    for (FaultTiming timing : timingsOf(entry)) {
      for (const Answer& answer : kAnswers) {
        const std::string what = describe(call, entry, timing, answer);
        const bool inRecovery = !isRead(entry);
        RigScenario s;
        s.faulty->failCall(call, answer.error, 1, timing);
        KeyWatch watch(s);
        if (!inRecovery && call <= question) s.terminal.press(answer.key);
        s.terminal.typeLine("50");
        if (!inRecovery && call > question) s.terminal.press(answer.key);

        const std::optional<int> code = s.run();
        EXPECT_EQ(s.faulty->failed(), 1) << what;
        bool ended = false;
        if (inRecovery) {
          ended = true;
          EXPECT_EQ(code, 0) << what;
          EXPECT_EQ(s.row(12), line("Error " + std::to_string(answer.error) + " (" +
                                    std::string(errorText(answer.error)) +
                                    ") while recovering from an error."))
              << what;
        } else {
          const std::size_t answerKey = call <= question ? 0 : 3;
          ASSERT_GT(watch.rows.size(), answerKey) << what;
          EXPECT_EQ(watch.rows[answerKey], expectedMessage(answer, readName(entry))) << what;
          ended = !answer.goesOn;
          EXPECT_EQ(code, ended ? std::optional<int>(0) : std::nullopt) << what;
        }

        const auto inPlace = [&](int closedAt) {
          return !ended || call > closedAt || (call == closedAt && timing == FaultTiming::after);
        };
        std::vector<std::string> expected;
        if (inPlace(collectionClosed)) expected.push_back("MOVIES.TPK");
        if (inPlace(capacityClosed)) expected.push_back("MTOT.MAX");
        EXPECT_EQ(fileNames(s.drive()), expected) << what;
        if (inPlace(capacityClosed)) {
          EXPECT_EQ(s.file("MTOT.MAX"), numberLine(50)) << what;
        }
        if (inPlace(collectionClosed)) {
          EXPECT_EQ(s.file("MOVIES.TPK"), numberLine(0)) << what;
        }

        // The next start, without faults: the question only while MTOT.MAX is missing.
        s.faulty->clearFaults();
        s.terminal.flushKeys();
        if (!inPlace(capacityClosed)) s.terminal.typeLine("50");
        EXPECT_EQ(s.run(), std::nullopt) << what;
        EXPECT_EQ(s.program().library.capacity, 50) << what;
        EXPECT_EQ(s.program().library.totalCount(), 0) << what;
        EXPECT_EQ(s.text(19, 35, 11), "Select One:") << what;
        EXPECT_EQ(s.file("MTOT.MAX"), numberLine(50)) << what;
        EXPECT_EQ(s.file("MOVIES.TPK"), numberLine(0)) << what;
        EXPECT_EQ(fileNames(s.drive()), (std::vector<std::string>{"MOVIES.TPK", "MTOT.MAX"}))
            << what;
      }
    }
  }
}

}  // namespace
}  // namespace marqueon::testing

namespace marqueon::testing {
namespace {

// A save that failed for room, with the disk then taken out before R: the
// retry finds the drive not ready and shows the disk message, not "File not
// found"; with the disk back, a key finishes the save.
TEST(FileFaults, ADriveTakenAwayBeforeTheRetryOfASaveIsNotReadyUntilItIsBack) {
  RigScenario s;
  s.givenCollection(50, kOld);
  s.faulty->failAt(FaultOperation::close, 1, 61);
  const std::filesystem::path away = s.drive().parent_path() / "away";
  std::vector<std::string> rows;
  s.hooked.onKey = [&](int) {
    rows.push_back(s.row(25));
    if (rows.size() == 3) std::filesystem::rename(s.drive(), away);  // R to retry
    if (rows.size() == 4) std::filesystem::rename(away, s.drive());  // any key at the message
  };
  s.terminal.type("31r ");
  EXPECT_EQ(s.run(), std::nullopt);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], line("Error 61: Disk full.  R to retry, Q to quit"));
  EXPECT_EQ(rows[3], line(std::string(9, ' ') + kDiskMessage));
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(kNew));
  EXPECT_EQ(fileNames(s.drive()), (std::vector<std::string>{"MOVIES.TPK", "MTOT.MAX"}));
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
}

}  // namespace
}  // namespace marqueon::testing
