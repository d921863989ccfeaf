// The history of the saves from the screens and the tools, and the tools that
// read it: --history, --loans with dates.
// 2026-12-25 16:36:00 UTC.
// The tools and a whole-program run of the screens on the same data folder
// and state folder, the screens' saves watched as main.cpp watches them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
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

TEST_F(HistoryTest, TheScreensCommandsAreRecordedChangeByChangeAndASortNotAtAll) {
  screens.givenCollection(50, kMovies);
  ScriptedTerminal& keys = screens.terminal;
  keys.type("1");
  testing::typeMovie(keys, {"14", "Brazil", "PG", "2:12", "Comedy", ""});
  keys.press("y");
  keys.typeLine("");
  // One find/edit/delete: a loan set, a loan cleared, one save.
  keys.type("2");
  keys.typeLine("Alien");
  keys.type("6");
  keys.typeLine("Kim");
  keys.press(keys::kEnter);
  keys.typeLine("Heat");
  keys.type("6");
  keys.typeLine(" ");  // the on-loan editor takes no empty name: a blank clears it
  keys.press(keys::kEnter);
  keys.typeLine("");
  keys.type("2");
  keys.typeLine("Jaws");
  keys.type("*y");
  keys.typeLine("");
  std::string unsorted;
  hooked.onKey = [&](int) {
    if (keys.keysLeft() == 1) unsorted = screens.file("MOVIES.TPK");  // "3" taken
  };
  keys.type("32");  // sorted by title
  EXPECT_EQ(screens.run(), std::nullopt);

  // The sort changed the file and added nothing to the history.
  EXPECT_NE(screens.file("MOVIES.TPK"), unsorted);
  EXPECT_EQ(screens.file("MOVIES.TPK"),
            collectionFile({unsorted.substr(5, 80), unsorted.substr(5 + 2 * 82, 80),
                            unsorted.substr(5 + 82, 80)}));
  ASSERT_EQ(log.lines('A').size(), 3u);

  ASSERT_EQ(run({"--history"}), kToolDone) << err.str();
  EXPECT_EQ(out.str(),
            "2026-12-25 16:37  added    014 Brazil  rating: \"PG\", run time: \"2:12\", category: "
            "\"Comedy\"\n"
            "2026-12-25 16:38  changed  011 Alien  on loan to: \"\" -> \"Kim\"\n"
            "2026-12-25 16:38  changed  012 Heat  on loan to: \"Margaret\" -> \" \"\n"
            "2026-12-25 16:39  removed  013 Jaws  rating: \"PG\", run time: \"2:04\", category: "
            "\"Horror\"\n");
  EXPECT_TRUE(err.str().empty());
  EXPECT_EQ(recorder.failure(), std::nullopt);

  // TEXT in any field, before or after, in any case, as --find compares.
  ASSERT_EQ(run({"--history", "margaret"}), kToolDone);
  EXPECT_EQ(out.str(), "2026-12-25 16:38  changed  012 Heat  on loan to: \"Margaret\" -> \" \"\n");
  ASSERT_EQ(run({"--history", "nobody"}), kToolDone);
  EXPECT_EQ(out.str(), "");
  ASSERT_EQ(run({"--history", "HORROR", "--json"}), kToolDone);
  EXPECT_EQ(out.str(),
            "[\n  {\"time\":\"2026-12-25T16:39:00.000Z\",\"drive\":\"A\",\"writer\":"
            "\"find/edit/delete\",\"change\":\"removed\",\"before\":{\"tape\":\"013\",\"title\":"
            "\"Jaws\",\"rating\":\"PG\",\"run_time\":\"2:04\",\"category\":\"Horror\","
            "\"on_loan_to\":\"\"}}\n]\n");
  ASSERT_EQ(run({"--history", "Brazil", "--json"}), kToolDone);
  EXPECT_NE(out.str().find("\"writer\":\"add\""), std::string::npos) << out.str();
  ASSERT_EQ(run({"--history", "B", "--json"}), kToolDone);  // drive B: has no history
  EXPECT_EQ(out.str(), "[]\n");

  // Since when, against the tools' fixed clock (2027-01-15 08:00 UTC).
  ASSERT_EQ(run({"--loans"}), kToolDone);
  EXPECT_EQ(out.str(),
            "011  Alien                            Kim             since 2026-12-25 (20 days)\n");
  ASSERT_EQ(run({"--loans", "--days", "21"}), kToolDone);
  EXPECT_EQ(out.str(), "");
  ASSERT_EQ(run({"--loans", "--days", "20"}), kToolRefused);  // a cron job's reminder
  EXPECT_EQ(out.str(),
            "011  Alien                            Kim             since 2026-12-25 (20 days)\n");
  EXPECT_EQ(run({"--loans", "--days", "many"}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: --days needs a whole number of days (0 or more), not \"many\"\n");
}

// A history that cannot be read (here a FIFO, which is never waited on) is
// named once with its drive; --loans still lists the loans, without dates.
TEST_F(HistoryTest, AnUnreadableHistoryIsToldAndTheLoansAreListedWithoutDates) {
  screens.givenCollection(50, kMovies);
  ASSERT_EQ(run({"--loans"}), kToolDone) << err.str();
  const std::string undated = out.str();  // no history yet: no dates
  ASSERT_NE(undated.find("Margaret"), std::string::npos) << undated;
  std::filesystem::create_directories(log.fileOf('A').parent_path());
  ASSERT_EQ(::mkfifo(log.fileOf('A').c_str(), 0600), 0);
  const std::string cause =
      "the history of drive A: cannot be read (" + log.fileOf('A').string() + ": not a plain file)";

  ASSERT_EQ(run({"--loans"}), kToolDone);
  EXPECT_EQ(out.str(), undated);
  EXPECT_EQ(err.str(), "tpk320: " + cause + "; the loans are listed without their dates\n");
  EXPECT_EQ(run({"--history"}), kToolRefused);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "tpk320: " + cause + "\n");
}

TEST_F(HistoryTest, ACopyPutInBetweenTheLoadAndTheSaveIsMergedKeptAndToldOnce) {
  screens.givenCollection(50, kMovies);
  // Another machine's version, copied in by a sync daemon that takes no lock.
  const std::string theirs = collectionFile(
      {kMovies[0], kMovies[1], kMovies[2], recordOf("020", "Ran", "R", "2:40", "Drama", "")});
  // It arrives while the sort command runs, after the command started.
  hooked.onKey = [&](int taken) {
    if (taken == 2) {
      writeBytes(screens.drive() / "MOVIES.TPK", theirs);
      std::filesystem::last_write_time(screens.drive() / "MOVIES.TPK",
                                       std::chrono::file_clock::from_sys(kChristmas + 30s));
    }
  };
  screens.terminal.type("31");  // sorted by tape number, and saved
  EXPECT_EQ(screens.run(), std::nullopt);

  // The save merged the other version's addition; that version is kept too.
  EXPECT_EQ(screens.file("MOVIES.TPK"), theirs);
  std::vector<std::string> kept;
  for (const std::string& name : fileNames(backupFolder())) {
    if (name.ends_with("-changed-elsewhere.TPK")) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readBytes(backupFolder() / kept[0]), theirs);
  EXPECT_EQ(watched.changedElsewhere(),
            std::vector<std::string>{
                "MOVIES.TPK on drive A: was changed elsewhere after this run read it; that "
                "version is kept as " +
                (backupFolder() / kept[0]).string() + " (see what differs: tpk320 --diff " +
                kept[0] + " A)"});

  // The history tells the other machine's addition, dated by its file, and
  // no removal of it by this run.
  ASSERT_EQ(run({"--history"}), kToolDone) << err.str();
  EXPECT_EQ(out.str(),
            "2026-12-25 16:36  found changed elsewhere\n"
            "2026-12-25 16:36  added    020 Ran  rating: \"R\", run time: \"2:40\", category: "
            "\"Drama\"\n"
            "2026-12-25 16:37  changed elsewhere  the file found is kept as " +
                kept[0] + " (tpk320 --diff " + kept[0] + " A)\n");
}

// A save whose close meets a full disk and is tried again (R on the last
// row) records its change once, and the file it replaced once.
TEST_F(HistoryTest, ASaveTriedAgainAfterAFullDiskIsRecordedOnce) {
  screens.givenCollection(50, kMovies);
  testing::FaultDrives faults(*screens.drives);
  BackedUpDrives chain(faults, backups, kCollectionFileName, &recorder);
  screens.platform = std::make_unique<Platform>(
      Platform{screens.terminal, screens.clock, screens.sound, chain, screens.printer});
  faults.failAt(testing::FaultOperation::close, 1, kDiskFull);
  ScriptedTerminal& keys = screens.terminal;
  keys.type("2");
  keys.typeLine("Alien");
  keys.type("6");
  keys.typeLine("Kim");
  keys.press(keys::kEnter);
  keys.typeLine("");
  keys.type("r");
  EXPECT_EQ(screens.run(), std::nullopt);
  EXPECT_EQ(faults.failed(), 1);
  EXPECT_NE(screens.file("MOVIES.TPK").find("Kim"), std::string::npos);
  ASSERT_EQ(run({"--history"}), kToolDone);
  EXPECT_EQ(out.str(), "2026-12-25 16:37  changed  011 Alien  on loan to: \"\" -> \"Kim\"\n");
  EXPECT_EQ(backups.list('A').size(), 1u);
  EXPECT_TRUE(chain.changedElsewhere().empty());
}

TEST_F(HistoryTest, TheToolsWritesAreRecordedUnderTheirOptions) {
  screens.givenCollection(50, {kMovies[0]});
  writeBytes(temporary.path() / "new.csv", "tape,title,on_loan_to\n012,Heat,Bob\n");
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "new.csv").string()}), kToolDone)
      << err.str();
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "new.csv").string(), "--dry-run"}),
            kToolDone);
  const std::string backup = backups.list('A').back().name;
  ASSERT_EQ(run({"--restore", backup}), kToolDone) << err.str();
  ASSERT_EQ(run({"--history", "--json"}), kToolDone);
  const std::string json = out.str();
  EXPECT_NE(json.find("\"writer\":\"--import\",\"change\":\"added\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"writer\":\"--restore\",\"change\":\"removed\""), std::string::npos)
      << json;
  EXPECT_EQ(log.lines('A').size(), 2u);  // the dry run wrote nothing
  EXPECT_EQ(historyFailure, std::nullopt);

  // A loan older than the history: since before its first save.
  screens.givenCollection(50, {recordOf("007", "Jaws", "", "", "", "Ann")}, 'B');
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "new.csv").string(), "B"}), kToolDone);
  now += 24h * 3;
  ASSERT_EQ(run({"--loans", "B"}), kToolDone);
  EXPECT_EQ(out.str(),
            "007  Jaws                  Ann             since before 2027-01-15 (over 3 days)\n"
            "012  Heat                  Bob             since 2027-01-15 (3 days)\n");
  ASSERT_EQ(run({"--loans", "B", "--days", "3"}), kToolRefused);
  ASSERT_EQ(run({"--loans", "B", "--days", "4"}), kToolDone);
  EXPECT_EQ(out.str(), "");
}

// The tools give times in local time, each with its offset from UTC; JSON
// keeps UTC. A save at 08:00 UTC on 2027-01-15 is 09:00 in Berlin (winter,
// +01:00) and, half a year on, a save at 08:00 UTC is 10:00 (+02:00).
TEST_F(HistoryTest, HistoryAndBackupsAreInLocalTimeWithTheirOffset) {
  screens.givenCollection(50, {kMovies[0]});
  writeBytes(temporary.path() / "new.csv", "tape,title\n012,Heat\n");
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "new.csv").string()}), kToolDone);
  utcOffset = [](std::chrono::system_clock::time_point time) {
    const auto summer = std::chrono::system_clock::from_time_t(1'806'000'000);  // 2027-03-28
    return time < summer ? std::chrono::seconds(3600) : std::chrono::seconds(7200);
  };
  ASSERT_EQ(run({"--history"}), kToolDone);
  EXPECT_EQ(out.str(), "2027-01-15 09:00 +01:00  added    012 Heat\n");
  ASSERT_EQ(run({"--history", "HÉAT"}), kToolDone);  // accents aside, as --find compares
  EXPECT_EQ(out.str(), "2027-01-15 09:00 +01:00  added    012 Heat\n");
  ASSERT_EQ(run({"--backups"}), kToolDone);
  EXPECT_EQ(out.str(), "MOVIES-20270115T080001.000Z.TPK  2027-01-15 09:00:01 +01:00  1 movie\n");
  ASSERT_EQ(run({"--history", "--json"}), kToolDone);
  EXPECT_NE(out.str().find("\"time\":\"2027-01-15T08:00:01.000Z\""), std::string::npos)
      << out.str();

  now += 24h * 180;
  writeBytes(temporary.path() / "new.csv", "tape,title\n013,Ran\n");
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "new.csv").string()}), kToolDone);
  ASSERT_EQ(run({"--history", "ran"}), kToolDone);
  EXPECT_EQ(out.str(), "2027-07-14 10:00 +02:00  added    013 Ran\n");
  utcOffset = [](std::chrono::system_clock::time_point) { return std::chrono::seconds(-5 * 3600); };
  ASSERT_EQ(run({"--history", "ran"}), kToolDone);
  EXPECT_EQ(out.str(), "2027-07-14 03:00 -05:00  added    013 Ran\n");
}

// Every line within 80 columns, the borrower and "since" each in one column:
// a title as long as its field gives way, cut with an ellipsis.
TEST_F(HistoryTest, LoansFitEightyColumnsWithTheirColumnsAligned) {
  const std::string title = "The Assassination of Jesse James by the ";  // 40 characters
  screens.givenCollection(50, {recordOf("007", title, "", "", "", "Maximilian Kol"),
                               recordOf("008", "Ran", "", "", "", "Jo")});
  writeBytes(temporary.path() / "new.csv", "tape,title,on_loan_to\n012,Heat,Bob\n");
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "new.csv").string()}), kToolDone)
      << err.str();
  now += 24h * 12;
  ASSERT_EQ(run({"--loans"}), kToolDone);
  EXPECT_EQ(
      out.str(),
      "007  The Assassination\u2026   Maximilian Kol  since before 2027-01-15 (over 12 days)\n"
      "008  Ran                  Jo              since before 2027-01-15 (over 12 days)\n"
      "012  Heat                 Bob             since 2027-01-15 (12 days)\n");
}

}  // namespace
}  // namespace marqueon
