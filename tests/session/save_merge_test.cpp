// One collection on two machines: while the screens run, another machine's
// MOVIES.TPK arrives in the drive folder (a sync tool's copy, with no lock).
// The next command works on it, and a save made while a command runs merges
// it movie by movie; the history tells which changes came from where.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/collection_history.h"
#include "library/collection_merge.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/history_log.h"
#include "platform/files/known_versions.h"
#include "support/app_harness.h"
#include "support/movie_entry.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using namespace std::chrono_literals;
using testing::collectionFile;
using testing::fileNames;
using testing::readBytes;
using testing::recordOf;
using testing::writeBytes;

// The last field, on loan to, is empty in all five records, so a loan made in a test shows in the
// history as a change from "".
const std::string kAlien = recordOf("011", "Alien", "R", "1:57", "SF", "");
const std::string kHeat = recordOf("012", "Heat", "R", "2:50", "Crime", "");
const std::string kJaws = recordOf("013", "Jaws", "PG", "2:04", "Horror", "");
const std::string kRan = recordOf("020", "Ran", "R", "2:40", "Drama", "");
const std::string kBrazil = recordOf("014", "Brazil", "PG", "2:12", "Comedy", "");

// The record is a copy, so the shared constants keep their empty loan field and the result differs
// from them in that field alone.
std::string lentTo(std::string record, std::string_view borrower) {
  MovieRecord movie(record);
  writeField(movie, kOnLoanField.first, kOnLoanField.width, borrower);
  return std::string(movie.text());
}

// As the on-loan editor leaves it: the blank pattern, then the name.
std::string editedLoan(std::string record, std::string_view borrower) {
  // The inner call runs first and fills the whole width of the field with dots; the borrower is
  // then written over them.
  return lentTo(lentTo(std::move(record), std::string(kOnLoanField.width, '.')), borrower);
}

// 2027-01-03 10:00:00 UTC: when the other machine saved.
const std::chrono::system_clock::time_point kElsewhere =
    std::chrono::system_clock::from_time_t(1'798'970'400);
// 2027-01-04 09:00:00 UTC and on: the saves of this run.
const std::chrono::system_clock::time_point kHere =
    std::chrono::system_clock::from_time_t(1'799'053'200);

// Runs the program with two hooks in its platform: one on the keys, to place a file at an exact
// moment, and one around the drives, to back up, record and merge the saves.
class SaveMergeTest : public ::testing::Test {
 protected:
  // The body runs after all the members are made, so the platform can refer to `hooked` and
  // `watched`, which are declared below `screens`.
  SaveMergeTest() {
    screens.platform = std::make_unique<Platform>(
        Platform{hooked, screens.clock, screens.sound, watched, screens.printer});
  }

  // The other machine's version arrives when the KEY-th key is taken.
  void arrivesAtKey(int key, const std::vector<std::string>& records) {
    // The hook runs later, inside run(), so it holds its own copies of the key number and the
    // records.
    hooked.onKey = [this, key, records](int taken) {
      if (taken != key) return;
      const std::filesystem::path file = screens.drive() / "MOVIES.TPK";
      writeBytes(file, collectionFile(records));
      // Writing the file stamps it with the real time. The history dates a change from elsewhere
      // by the file's time, so it is set to a fixed one.
      std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(kElsewhere));
    };
  }

  // The add command adds one movie, and the run ends at the main menu.
  void addBrazil() {
    ScriptedTerminal& keys = screens.terminal;
    // All keys are queued before the run. This one picks the command, so an arrival at key 2 comes
    // when the command is already under way.
    keys.type("1");
    // The tape number is typed as 14 and saved as 014, as in kBrazil.
    testing::typeMovie(keys, {"14", "Brazil", "PG", "2:12", "Comedy", ""});
    keys.press("y");
    keys.typeLine("");
    EXPECT_EQ(screens.run(), std::nullopt);
  }

  // The records come in the order of the file, so comparing them checks where a merge put each
  // movie, too.
  std::vector<std::string> savedRecords() const {
    std::vector<std::string> records;
    for (const MovieRecord& record : recordsOfFile(screens.file("MOVIES.TPK"))) {
      records.emplace_back(record.text());
    }
    return records;
  }

  // Picks by the end of the name, since the folder can also hold the backups of ordinary saves.
  // The names come without their folder.
  std::vector<std::string> keptElsewhere() const {
    std::vector<std::string> kept;
    for (const std::string& name : fileNames(state.path() / "backups" / "A")) {
      if (name.ends_with("-changed-elsewhere.TPK")) kept.push_back(name);
    }
    return kept;
  }

  // The history as "TIME WRITER: change" lines.
  std::vector<std::string> history() const {
    std::vector<std::string> lines;
    for (const HistoryEntry& entry : readHistory(log.lines('A'))) {
      for (const MovieChange& change : entry.changes) {
        // The first 16 characters reach to the minute, as in 2027-01-03T10:00. The seconds are
        // dropped because each backup moves the clock by one.
        lines.push_back(entry.time.substr(0, 16) + " " + entry.writer + ": " +
                        describeChange(change));
      }
    }
    return lines;
  }

  // The order of these members matters: each is built from ones above it, and they are destroyed
  // in reverse, so `watched` goes first.
  testing::Scenario screens;
  testing::HookedTerminal hooked{screens.terminal};
  testing::TemporaryFolder state;
  // One clock for backups and history: a backup adds a second, a recorded save a minute. From
  // 09:00, the first recorded save is therefore at 09:01.
  std::chrono::system_clock::time_point now = kHere;
  CollectionBackups backups{state.path().string(), [this] { return now += 1s; }};
  HistoryLog log{state.path().string()};
  // The expected histories never show this name: their lines bear the name of the command, or
  // "elsewhere".
  HistoryRecorder recorder{log, [this] { return now += 1min; }, "tpk320"};
  KnownVersions known{state.path().string()};
  BackedUpDrives watched{*screens.drives, backups, kCollectionFileName, &recorder, &known};
};

TEST_F(SaveMergeTest, WhatEachSideChangedAloneIsKeptAndTheListIsTheMergedOne) {
  screens.givenCollection(50, {kAlien, kHeat, kJaws});
  // Elsewhere: Ran added, Alien lent. Here: Brazil added while that arrives.
  arrivesAtKey(2, {lentTo(kAlien, "Kim"), kHeat, kJaws, kRan});
  addBrazil();
  // The version found comes first and this run's addition last, so Brazil, 014, stands after Ran,
  // 020: a merge does not sort.
  const std::vector<std::string> merged = {lentTo(kAlien, "Kim"), kHeat, kJaws, kRan, kBrazil};
  EXPECT_EQ(savedRecords(), merged);
  // The list in memory must take in the merge as well, not just the file.
  EXPECT_EQ(testing::liveRecordsOf(screens.program().library), merged);
  EXPECT_EQ(keptElsewhere().size(), 1u);
  EXPECT_EQ(watched.changedElsewhere().size(), 1u);  // the version kept, no conflict
  // The add has only Brazil to its name: its changes are counted from the version found, not from
  // the list it started with.
  EXPECT_EQ(history(), (std::vector<std::string>{
                           "2027-01-03T10:00 elsewhere: changed  011 Alien  on loan to: \"\" -> "
                           "\"Kim\"",
                           "2027-01-03T10:00 elsewhere: added    020 Ran  rating: \"R\", run time: "
                           "\"2:40\", category: \"Drama\"",
                           "2027-01-04T09:01 add: added    014 Brazil  rating: \"PG\", run time: "
                           "\"2:12\", category: \"Comedy\""}));
  // The loan made elsewhere dates from that machine's save, on this one too.
  const std::vector<LoanSince> loans =
      loansSince(moviesOfFile(screens.file("MOVIES.TPK")), readHistory(log.lines('A')));
  ASSERT_EQ(loans.size(), 1u);
  EXPECT_EQ(loans[0].since, kElsewhere);
}

TEST_F(SaveMergeTest, ACommandStartedAfterTheArrivalWorksOnTheLatestCollection) {
  // The list is out of order at first, so the sort has something to do.
  screens.givenCollection(50, {kJaws, kAlien});
  // Arrives while the main menu waits; the sort then sorts it.
  arrivesAtKey(1, {kJaws, kRan, kAlien});
  screens.terminal.type("31");
  EXPECT_EQ(screens.run(), std::nullopt);
  EXPECT_EQ(savedRecords(), (std::vector<std::string>{kAlien, kJaws, kRan}));
  // Nothing to merge: the sort saved over the file it read.
  EXPECT_TRUE(keptElsewhere().empty());
  EXPECT_TRUE(watched.changedElsewhere().empty());
  // The sort adds no line, as it moves movies without changing any.
  EXPECT_EQ(history(), (std::vector<std::string>{"2027-01-03T10:00 elsewhere: added    020 Ran  "
                                                 "rating: \"R\", run time: \"2:40\", category: "
                                                 "\"Drama\""}));
}

TEST_F(SaveMergeTest, OneFieldChangedOnBothSidesTakesThisRunsValueAndKeepsAndTellsTheOther) {
  screens.givenCollection(50, {kAlien, kHeat});
  arrivesAtKey(2, {lentTo(kAlien, "Kim"), kHeat});
  ScriptedTerminal& keys = screens.terminal;
  // Key 1 opens the command and key 2 is the A of Alien, so the edit starts from a record with no
  // loan.
  keys.type("2");
  keys.typeLine("Alien");
  keys.type("6");
  keys.typeLine("Ann");
  keys.press(keys::kEnter);
  keys.typeLine("");
  EXPECT_EQ(screens.run(), std::nullopt);

  EXPECT_EQ(savedRecords(), (std::vector<std::string>{editedLoan(kAlien, "Ann"), kHeat}));
  const std::vector<std::string> kept = keptElsewhere();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readBytes(state.path() / "backups" / "A" / kept[0]),
            collectionFile({lentTo(kAlien, "Kim"), kHeat}));
  // The first message is about the version kept, the second about the field both sides changed.
  ASSERT_EQ(watched.changedElsewhere().size(), 2u);
  EXPECT_EQ(watched.changedElsewhere()[1],
            "MOVIES.TPK on drive A: 011 Alien  on loan to: \"Ann\" written, \"Kim\" from "
            "elsewhere kept in the backup");
  // The second change starts from "Kim", not "", because that was in the file this save replaced.
  EXPECT_EQ(history(),
            (std::vector<std::string>{
                "2027-01-03T10:00 elsewhere: changed  011 Alien  on loan to: \"\" -> \"Kim\"",
                "2027-01-04T09:01 find/edit/delete: changed  011 Alien  on loan to: \"Kim\" -> "
                "\"Ann\""}));
}

TEST_F(SaveMergeTest, AMovieDeletedHereAndEditedElsewhereStaysEditedAndTheDeletionIsTold) {
  screens.givenCollection(50, {kAlien, kJaws});
  arrivesAtKey(2, {kAlien, lentTo(kJaws, "Kim")});
  ScriptedTerminal& keys = screens.terminal;
  keys.type("2");
  keys.typeLine("Jaws");
  // Deletes the movie found and confirms it.
  keys.type("*y");
  keys.typeLine("");
  EXPECT_EQ(screens.run(), std::nullopt);

  EXPECT_EQ(savedRecords(), (std::vector<std::string>{kAlien, lentTo(kJaws, "Kim")}));
  // The deleted movie is back in memory too.
  EXPECT_EQ(testing::liveRecordsOf(screens.program().library), savedRecords());
  ASSERT_EQ(watched.changedElsewhere().size(), 2u);
  EXPECT_EQ(watched.changedElsewhere()[1],
            "MOVIES.TPK on drive A: 013 Jaws  removed here, kept as edited elsewhere");
  // No removal recorded: the movie was never removed from the file.
  EXPECT_EQ(history(), (std::vector<std::string>{"2027-01-03T10:00 elsewhere: changed  013 Jaws  "
                                                 "on loan to: \"\" -> \"Kim\""}));
}

// Each side has 3 movies and fits, but together Alien, Heat, Ran and Brazil make 4. Nothing is
// merged then, and Ran remains only in the backup.
TEST_F(SaveMergeTest, AMergePastTheCapacityWritesThisRunsListAndKeepsTheOther) {
  screens.givenCollection(3, {kAlien, kHeat});
  arrivesAtKey(2, {kAlien, kHeat, kRan});
  addBrazil();
  EXPECT_EQ(savedRecords(), (std::vector<std::string>{kAlien, kHeat, kBrazil}));
  const std::vector<std::string> kept = keptElsewhere();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readBytes(state.path() / "backups" / "A" / kept[0]),
            collectionFile({kAlien, kHeat, kRan}));
  ASSERT_EQ(watched.changedElsewhere().size(), 2u);
  EXPECT_EQ(watched.changedElsewhere()[1],
            "MOVIES.TPK on drive A: merged with the version found it would hold 4 movies, more "
            "than the 3 it can; this run's list is written, that version is kept");
}

TEST_F(SaveMergeTest, AFileHalfCopiedWhenACommandStartsIsNotTakenAndTheSaveKeepsIt) {
  // The count line says 3 but two records follow. The file comes at key 1, before the sort starts,
  // so the sort works on the list already in memory.
  screens.givenCollection(50, {kJaws, kAlien});
  // Lines ended by LF alone: the load refuses it, and the run goes on.
  const std::string half = " 3 \n" + kJaws + "\n" + kRan + "\n";
  hooked.onKey = [&](int taken) {
    if (taken == 1) writeBytes(screens.drive() / "MOVIES.TPK", half);
  };
  screens.terminal.type("31");
  EXPECT_EQ(screens.run(), std::nullopt);
  EXPECT_EQ(savedRecords(), (std::vector<std::string>{kAlien, kJaws}));
  const std::vector<std::string> kept = keptElsewhere();
  ASSERT_EQ(kept.size(), 1u);
  // The bytes are kept exactly as found, even though they cannot be loaded.
  EXPECT_EQ(readBytes(state.path() / "backups" / "A" / kept[0]), half);
  ASSERT_EQ(watched.changedElsewhere().size(), 2u);
  // The reason in the brackets is left unchecked; the whole message is printed if either end
  // differs.
  EXPECT_TRUE(watched.changedElsewhere()[1].starts_with(
      "MOVIES.TPK on drive A: the version found could not be merged ("))
      << watched.changedElsewhere()[1];
  EXPECT_TRUE(watched.changedElsewhere()[1].ends_with(
      "); this run's list is written, that version is kept"));
}

}  // namespace
}  // namespace marqueon
