// A save that finds MOVIES.TPK changed since the run read or wrote it (a
// copy from another machine through a shared folder, with no lock between
// them) keeps the file found apart, goes on, and tells it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/files/backed_up_drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/folder_drives.h"
#include "support/fault_drives.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::fileNames;
using testing::readBytes;
using testing::writeBytes;
using namespace std::chrono_literals;

class Observer final : public ReplacementObserver {
 public:
  void replaced(const Replacement& replacement) noexcept override {
    seen.push_back({std::string(1, replacement.drive), std::string(replacement.writer),
                    replacement.old             ? *replacement.old
                    : replacement.oldUnreadable ? "(unreadable)"
                                                : "(none)",
                    std::string(replacement.written), replacement.changedElsewhere.value_or("-")});
  }
  std::vector<std::vector<std::string>> seen;
};

class ChangedElsewhereTest : public ::testing::Test {
 protected:
  std::filesystem::path movies() const { return temporary.path() / "data" / "A" / "MOVIES.TPK"; }
  std::filesystem::path backupFolder() const {
    return temporary.path() / "state" / "backups" / "A";
  }
  void save(std::string_view content, std::string_view writer = "sort") {
    auto file = drives.openForWriting('A', "MOVIES.TPK");
    file->setWriter(writer);
    file->write(content);
    file->close();
  }

  testing::TemporaryFolder temporary;
  Settings settings = [this] {
    Settings data;
    data.dataFolder = (temporary.path() / "data").string();
    return data;
  }();
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::from_time_t(1'800'000'000);  // 2027-01-15 08:00:00 UTC
  CollectionBackups backups{(temporary.path() / "state").string(), [this] { return now += 1s; }};
  FolderDrives folders{settings};
  Observer observer;
  BackedUpDrives drives{folders, backups, "MOVIES.TPK", &observer};
};

TEST_F(ChangedElsewhereTest, AFileCopiedInBetweenIsKeptAndTheSaveGoesOn) {
  writeBytes(movies(), "ours\r\n");
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 1000), "ours\r\n");
  writeBytes(movies(), "theirs\r\n");  // a sync daemon's plain copy, with no lock
  save("ours, edited\r\n");

  EXPECT_EQ(readBytes(movies()), "ours, edited\r\n");
  const std::vector<std::string> kept = fileNames(backupFolder());
  ASSERT_EQ(kept, std::vector<std::string>{"MOVIES-20270115T080001.000Z-changed-elsewhere.TPK"});
  EXPECT_EQ(readBytes(backupFolder() / kept[0]), "theirs\r\n");
  EXPECT_EQ(drives.changedElsewhere(),
            std::vector<std::string>{
                "MOVIES.TPK on drive A: was changed elsewhere after this run read it; that "
                "version is kept as " +
                (backupFolder() / kept[0]).string() + " (see what differs: tpk320 --diff " +
                kept[0] + " A)"});
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0],
            (std::vector<std::string>{"A", "sort", "theirs\r\n", "ours, edited\r\n", kept[0]}));
  // It is listed with the backups, and read back by its name.
  ASSERT_EQ(backups.list('A').size(), 1u);
  EXPECT_EQ(backups.list('A')[0].time, "2027-01-15 08:00:01 UTC");
  EXPECT_EQ(backups.read('A', kept[0]), "theirs\r\n");

  // The next save finds the file this run wrote: an ordinary backup, no word.
  save("ours, edited again\r\n");
  EXPECT_EQ(drives.changedElsewhere().size(), 1u);
  EXPECT_EQ(fileNames(backupFolder()).size(), 2u);
  EXPECT_EQ(observer.seen.back()[4], "-");
  EXPECT_FALSE(backups.failure());
}

TEST_F(ChangedElsewhereTest, OnlyAFileTheRunKnewCanBeFoundChanged) {
  // Never read: a save (as --restore makes one) replaces what it finds.
  writeBytes(movies(), "found\r\n");
  save("restored\r\n", "--restore");
  // Read, and the same bytes written again by another (a touch, a sync of
  // the same content): nothing was changed elsewhere.
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 1000), "restored\r\n");
  writeBytes(movies(), "restored\r\n");
  save("sorted\r\n");
  // A read cut short by its limit is no whole file to compare with.
  writeBytes(movies(), "a longer collection\r\n");
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 4), "a lo");
  save("x\r\n");  // compared with "sorted", which this run wrote
  EXPECT_EQ(drives.changedElsewhere().size(), 1u);
  EXPECT_EQ(observer.seen[0][2], "found\r\n");
  EXPECT_EQ(observer.seen[0][4], "-");
  EXPECT_EQ(observer.seen[1][4], "-");
  EXPECT_NE(observer.seen[2][4], "-");
}

// The file replaced could not be read (an I/O error): the observer is told
// so, never that there was none (which would make every movie new).
TEST_F(ChangedElsewhereTest, AFileReplacedThatCannotBeReadIsToldAsSuch) {
  writeBytes(movies(), "ours\r\n");
  testing::FaultDrives faults(folders);
  BackedUpDrives chain(faults, backups, "MOVIES.TPK", &observer);
  faults.failAt(testing::FaultOperation::readFile, 1, kDiskMediaError);
  auto file = chain.openForWriting('A', "MOVIES.TPK");
  file->write("new\r\n");
  file->close();
  EXPECT_EQ(readBytes(movies()), "new\r\n");
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0][2], "(unreadable)");
  EXPECT_TRUE(backups.failure());
}

TEST_F(ChangedElsewhereTest, TheTwoKindsOfBackupKeepTheirOwnNewest) {
  CollectionBackups few((temporary.path() / "few").string(), [this] { return now += 1s; }, 2);
  for (int i = 0; i < 3; ++i) {
    few.keep('A', "ordinary " + std::to_string(i));
    EXPECT_TRUE(few.keepChangedElsewhere('A', "elsewhere " + std::to_string(i)));
  }
  std::vector<std::string> contents;
  for (const BackupEntry& entry : few.list('A')) contents.push_back(few.read('A', entry.name));
  EXPECT_EQ(contents,
            (std::vector<std::string>{"ordinary 1", "elsewhere 1", "ordinary 2", "elsewhere 2"}));
}

TEST_F(ChangedElsewhereTest, AFileThatCannotBeKeptIsStillTold) {
  writeBytes(temporary.path() / "state", "a file where the folder should be");
  writeBytes(movies(), "ours\r\n");
  drives.readFile('A', "MOVIES.TPK", 1000);
  writeBytes(movies(), "theirs\r\n");
  save("ours, edited\r\n");
  EXPECT_EQ(readBytes(movies()), "ours, edited\r\n");
  EXPECT_EQ(drives.changedElsewhere(),
            std::vector<std::string>{"MOVIES.TPK on drive A: was changed elsewhere after this run "
                                     "read it; that version could not be kept"});
  EXPECT_TRUE(backups.failure());
  EXPECT_EQ(observer.seen[0][4], "");
}

}  // namespace
}  // namespace marqueon
