#include "tools/conflict_merge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::fileNames;
using testing::readBytes;
using testing::recordOf;
using testing::writeBytes;

constexpr const char* kCopy = "MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK";

class ConflictCopiesTest : public testing::ToolsTest {
 protected:
  void SetUp() override {
    backups =
        CollectionBackups(settings.stateFolder, [this] { return now += std::chrono::seconds(1); });
    givenCollection(50, {recordOf("001", "Alien", "R"), recordOf("002", "Heat", "R"),
                         recordOf("003", "Kes", "PG")});
  }

  // The sync tool found the collection changed on both machines: this
  // machine's file becomes the copy and the other machine's takes its place.
  void syncToolKeepsOther(const std::vector<std::string>& other, const char* copy = kCopy) {
    std::filesystem::rename(drive() / "MOVIES.TPK", drive() / copy);
    writeBytes(drive() / "MOVIES.TPK", collectionFile(other));
  }

  // What a run that saved does before it ends (main.cpp): the drive's copies merged.
  std::optional<std::string> mergeAfterSave() {
    FolderDrives folders(settings);
    HistoryLog history(settings.stateFolder);
    HistoryRecorder recorder(
        history, [this] { return now; }, "tpk320");
    BackedUpDrives drives(folders, backups, kCollectionFileName, &recorder);
    std::istringstream in;
    ToolMachine machine{drives, backups, {}, in, out, err};
    machine.history = &history;
    machine.now = [this] { return now; };
    machine.driveFolder = [&folders](char letter) { return folders.folderOf(letter); };
    return mergeConflictCopiesAfterSave(machine, 'A');
  }

  std::vector<std::string> changedElsewhereBackups() {
    std::vector<std::string> names;
    for (const std::string& name : fileNames(backupFolder())) {
      if (name.find("changed-elsewhere") != std::string::npos) names.push_back(name);
    }
    return names;
  }
};

// This machine removed Heat, added Ran and rated Alien PG; the other lent
// Kes, added Coma and rated Alien NC17. The copy is this machine's file, so
// its ancestor is among this machine's backups.
TEST_F(ConflictCopiesTest, ACopyWithItsAncestorIsShownAndMergedThreeWay) {
  ASSERT_EQ(run({"--import", "csv", "--replace", "-"},
                "tape,title,rating\n001,Alien,PG\n003,Kes,PG\n004,Ran,R\n"),
            kToolDone)
      << err.str();
  const std::vector<std::string> other = {
      recordOf("001", "Alien", "NC17"), recordOf("002", "Heat", "R"),
      recordOf("003", "Kes", "PG", "", "", "Kim"), recordOf("005", "Coma", "PG")};
  syncToolKeepsOther(other);

  EXPECT_EQ(run({"--check"}), kToolRefused);
  EXPECT_EQ(out.str(), std::string("conflict copy not merged: ") + kCopy +
                           " (tpk320 --conflicts shows it, tpk320 --merge NAME merges it)\n");
  ASSERT_EQ(run({"--conflicts"}), kToolDone) << err.str();
  EXPECT_EQ(out.str(), std::string(kCopy) +
                           "\n"
                           " only in the copy:\n"
                           "  added    004 Ran  rating: \"R\"\n"
                           " changed in the copy:\n"
                           "  changed  001 Alien  rating: \"R\" -> \"PG\"\n"
                           "  removed  002 Heat  rating: \"R\"\n"
                           " changed differently here:\n"
                           "  001 Alien  rating: \"NC17\" written, \"PG\" from elsewhere kept in "
                           "the backup\n");

  ASSERT_EQ(run({"--merge", kCopy, "--dry-run"}), kToolDone) << err.str();
  const std::string preview = out.str();
  EXPECT_NE(preview.find("added    004 Ran"), std::string::npos) << preview;
  EXPECT_NE(preview.find("removed  002 Heat"), std::string::npos) << preview;
  EXPECT_NE(preview.find("1 added, 0 changed, 1 removed, 3 unchanged; drive A: would hold 4 "
                         "movies (capacity 50); nothing written"),
            std::string::npos)
      << preview;
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile(other));

  ASSERT_EQ(run({"--merge", kCopy}), kToolDone) << err.str();
  EXPECT_EQ(
      file("MOVIES.TPK"),
      collectionFile({recordOf("001", "Alien", "NC17"), recordOf("003", "Kes", "PG", "", "", "Kim"),
                      recordOf("005", "Coma", "PG"), recordOf("004", "Ran", "R")}));
  EXPECT_FALSE(std::filesystem::exists(drive() / kCopy));
  ASSERT_EQ(changedElsewhereBackups().size(), 1u);
  EXPECT_EQ(readBytes(backupFolder() / changedElsewhereBackups()[0]).substr(0, 6), " 3 \r\n0");
  EXPECT_EQ(run({"--check"}), kToolDone);
}

// This machine's file with Coma won a sync, then it added Ikiru and lent
// Alien while the other machine, from the file with Coma, added Solaris. The
// copy grew from the file that won, not from the one its last save replaced:
// Ikiru, added here before the last save, is kept.
TEST_F(ConflictCopiesTest, TheCopysAncestorIsTheFileBothGrewFromNotItsLastSavesOne) {
  ASSERT_EQ(run({"--import", "csv", "-"}, "tape,title\n004,Coma\n"), kToolDone) << err.str();
  ASSERT_EQ(run({"--import", "csv", "-"}, "tape,title\n005,Ikiru\n"), kToolDone) << err.str();
  ASSERT_EQ(run({"--import", "csv", "--update", "-"}, "tape,title,on_loan_to\n001,Alien,Kim\n"),
            kToolDone)
      << err.str();
  syncToolKeepsOther({recordOf("001", "Alien", "R"), recordOf("002", "Heat", "R"),
                      recordOf("003", "Kes", "PG"), recordOf("004", "Coma"),
                      recordOf("006", "Solaris")});

  ASSERT_EQ(run({"--merge", kCopy}), kToolDone) << err.str();
  EXPECT_EQ(
      file("MOVIES.TPK"),
      collectionFile({recordOf("001", "Alien", "", "", "", "Kim"), recordOf("002", "Heat", "R"),
                      recordOf("003", "Kes", "PG"), recordOf("004", "Coma"),
                      recordOf("006", "Solaris"), recordOf("005", "Ikiru")}));
}

// Without the ancestor: what the copy adds or changes is taken, a movie it
// lacks stays, and where this machine's history removed a movie (Heat) or
// changed a field (Alien's rating) from the copy's value, that stays.
TEST_F(ConflictCopiesTest, EverySaveMergesEachCopyUnderEachToolsName) {
  ASSERT_EQ(run({"--import", "csv", "--replace", "-"}, "tape,title\n001,Alien\n003,Kes\n"),
            kToolDone);  // Heat removed here
  const std::vector<std::pair<const char*, std::string>> copies = {
      {"MOVIES.sync-conflict-20270104-002406-E27VNAK.TPK", recordOf("011", "Ran")},
      {"MOVIES (conflict on 2027-01-04).TPK", recordOf("012", "Coma")},
      {"movies (conflict #1_on_2027-01-04).tpk", recordOf("013", "Brazil")},
      {"MOVIES (Kim's conflicted copy 2027-01-04).TPK", recordOf("014", "Ikiru")},
      {"MOVIES (conflicted copy 2027-01-04 002406).TPK", recordOf("015", "Solaris")},
  };
  for (const auto& [name, movie] : copies) {
    writeBytes(drive() / name, collectionFile({recordOf("001", "Alien", "R"),
                                               recordOf("002", "Heat", "R"), movie}));
  }
  ASSERT_EQ(run({"--check"}), kToolRefused);
  const std::string listed = out.str();
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 5) << listed;

  const std::optional<std::string> told = mergeAfterSave();
  ASSERT_TRUE(told);
  EXPECT_EQ(*told,
            "merged 5 conflict copies into drive A: MOVIES.TPK (5 added, 0 changed, 0 removed); "
            "kept in the backups (tpk320 --backups)");
  EXPECT_EQ(
      file("MOVIES.TPK"),
      // The copies in the byte order of their names.
      collectionFile({recordOf("001", "Alien"), recordOf("003", "Kes"), recordOf("014", "Ikiru"),
                      recordOf("012", "Coma"), recordOf("015", "Solaris"), recordOf("011", "Ran"),
                      recordOf("013", "Brazil")}));
  EXPECT_EQ(fileNames(drive()), (std::vector<std::string>{"MOVIES.TPK", "MTOT.MAX"}));
  EXPECT_EQ(changedElsewhereBackups().size(), 5u);
  EXPECT_FALSE(mergeAfterSave());  // nothing left to merge
}

// A MOVIES.TPK given by its path is merged and stays where it is, kept in
// the backups too; a conflict copy of the drive given by its path leaves the
// drive folder.
TEST_F(ConflictCopiesTest, AFileGivenByItsPathIsMergedAndOnlyACopyLeavesTheDrive) {
  const std::filesystem::path elsewhere = temporary.path() / "old" / "MOVIES.TPK";
  writeBytes(elsewhere, collectionFile({recordOf("001", "Alien", "R"), recordOf("007", "Ran")}));
  ASSERT_EQ(run({"--merge", elsewhere.string()}), kToolDone) << err.str();
  EXPECT_NE(out.str().find("added    007 Ran"), std::string::npos) << out.str();
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
  EXPECT_EQ(changedElsewhereBackups().size(), 1u);

  writeBytes(drive() / kCopy, collectionFile({recordOf("008", "Coma")}));
  ASSERT_EQ(run({"--merge", (drive() / kCopy).string()}), kToolDone) << err.str();
  EXPECT_NE(out.str().find(std::string(kCopy) + " moved to the backups as "), std::string::npos)
      << out.str();
  EXPECT_FALSE(std::filesystem::exists(drive() / kCopy));
  EXPECT_NE(file("MOVIES.TPK").find("Coma"), std::string::npos);
  EXPECT_NE(file("MOVIES.TPK").find("Ran"), std::string::npos);
}

TEST_F(ConflictCopiesTest, ACopyThatCannotBeMergedStaysAndIsTold) {
  writeBytes(drive() / kCopy, "not a collection\n");
  const std::optional<std::string> told = mergeAfterSave();
  ASSERT_TRUE(told);
  EXPECT_NE(told->find(std::string(kCopy) + " cannot be merged: "), std::string::npos) << *told;
  EXPECT_TRUE(std::filesystem::exists(drive() / kCopy));

  // Passing the capacity: nothing written, the copy stays.
  std::vector<std::string> many;
  for (int tape = 100; tape < 160; ++tape) many.push_back(recordOf(std::to_string(tape), "X"));
  writeBytes(drive() / kCopy, collectionFile(many));
  EXPECT_EQ(run({"--merge", kCopy}), kToolRefused);
  EXPECT_NE(err.str().find("capacity 50"), std::string::npos) << err.str();
  EXPECT_TRUE(std::filesystem::exists(drive() / kCopy));
  EXPECT_EQ(file("MOVIES.TPK"),
            collectionFile({recordOf("001", "Alien", "R"), recordOf("002", "Heat", "R"),
                            recordOf("003", "Kes", "PG")}));
}

}  // namespace
}  // namespace marqueon
