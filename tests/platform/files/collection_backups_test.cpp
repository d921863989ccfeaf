#include "platform/files/collection_backups.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>

#include <chrono>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/folder_drives.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::fileNames;
using testing::readBytes;
using testing::writeBytes;
using namespace std::chrono_literals;

class BackupsTest : public ::testing::Test {
 protected:
  std::filesystem::path state() const { return temporary.path() / "state"; }
  std::filesystem::path folder(char drive = 'A') const {
    return state() / "backups" / std::string(1, drive);
  }
  std::vector<std::string> names(char drive = 'A') const {
    std::vector<std::string> found;
    for (const BackupEntry& entry : backups.list(drive)) found.push_back(entry.name);
    return found;
  }

  testing::TemporaryFolder temporary;
  // 2027-01-15 08:00:00 UTC and a quarter second.
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::from_time_t(1'800'000'000) + 250ms;
  CollectionBackups backups{state().string(), [this] { return now; }};
};

TEST_F(BackupsTest, NamedByTheTimeAndTheNewestTwentyKept) {
  for (int i = 0; i < 25; ++i) {
    backups.keep('A', "content " + std::to_string(i));
    now += 1s;
  }
  const std::vector<std::string> kept = names();
  ASSERT_EQ(kept.size(), 20u);
  EXPECT_EQ(kept.front(), "MOVIES-20270115T080005.250Z.TPK");
  EXPECT_EQ(kept.back(), "MOVIES-20270115T080024.250Z.TPK");
  EXPECT_EQ(backups.list('A').back().time, "2027-01-15 08:00:24 UTC");
  EXPECT_EQ(backups.read('A', kept.back()), "content 24");
  EXPECT_EQ(fileNames(folder()), kept) << "nothing else is left in the folder";
  EXPECT_TRUE(names('B').empty());
  EXPECT_FALSE(backups.failure());
}

// Runs killed after writing their backup and before letting the oldest go
// leave more than twenty: the next backup first takes the folder back to
// the newest twenty, so that a kill at that moment again leaves only one more.
TEST_F(BackupsTest, BackupsLeftByKilledRunsAreLetGoBeforeTheNextIsWritten) {
  std::filesystem::create_directories(folder());
  for (int i = 0; i < 23; ++i) {
    CollectionBackups kept(
        state().string(), [this] { return now; }, 23);
    kept.keep('A', "content " + std::to_string(i));
    now += 1s;
  }
  ASSERT_EQ(names().size(), 23u);
  CollectionBackups failing(state().string(), [this] { return now; });
  // The new backup cannot be written (a folder stands at its name): the
  // twenty newest stay, and nothing more.
  std::filesystem::create_directories(folder() / "MOVIES-20270115T080023.250Z.TPK");
  failing.keep('A', "content 23");
  std::vector<std::string> left = names();
  ASSERT_EQ(left.size(), 20u);
  EXPECT_EQ(left.front(), "MOVIES-20270115T080003.250Z.TPK");
  EXPECT_EQ(left.back(), "MOVIES-20270115T080022.250Z.TPK");
  std::filesystem::remove(folder() / "MOVIES-20270115T080023.250Z.TPK");
  now += 1s;
  backups.keep('A', "content 24");
  left = names();
  ASSERT_EQ(left.size(), 20u);
  EXPECT_EQ(left.back(), "MOVIES-20270115T080024.250Z.TPK");
}

TEST_F(BackupsTest, TheSameContentTwiceIsKeptOnceAndNamesNeverGoBack) {
  backups.keep('A', "one");
  backups.keep('A', "one");  // a save that changed nothing
  EXPECT_EQ(names().size(), 1u);
  backups.keep('A', "two");  // within the same millisecond
  now -= 1h;                 // the clock set back
  backups.keep('A', "three");
  EXPECT_EQ(names(), (std::vector<std::string>{"MOVIES-20270115T080000.250Z.TPK",
                                               "MOVIES-20270115T080000.251Z.TPK",
                                               "MOVIES-20270115T080000.252Z.TPK"}));
  EXPECT_EQ(backups.read('A', names().back()), "three");
  EXPECT_THROW(backups.read('A', "../A/MOVIES-20270115T080000.250Z.TPK"), RuntimeError);
}

// The newest backup is compared with what it holds on the disk, also when
// this run kept it: one changed since is no longer the same content.
TEST_F(BackupsTest, ANewestBackupChangedSinceItWasKeptIsNoLongerTheSame) {
  backups.keep('A', "one");
  writeBytes(folder() / names().back(), "own");
  now += 1s;
  backups.keep('A', "one");
  ASSERT_EQ(names().size(), 2u);
  EXPECT_EQ(backups.read('A', names().back()), "one");
  now += 1s;
  backups.keep('A', "one");
  EXPECT_EQ(names().size(), 2u);
}

TEST_F(BackupsTest, EverySaveOfTheCollectionKeepsTheFileItReplaces) {
  Settings settings;
  settings.dataFolder = (temporary.path() / "data").string();
  FolderDrives folders(settings);
  BackedUpDrives drives(folders, backups, "MOVIES.TPK");
  auto save = [&drives](std::string_view name, std::string_view content) {
    auto file = drives.openForWriting('A', name);
    file->write(content);
    file->close();
    file->close();  // a close tried again keeps no second backup
  };
  save("MOVIES.TPK", " 0 \r\n");  // nothing replaced, nothing kept
  EXPECT_TRUE(names().empty());
  now += 1s;
  save("MOVIES.TPK", " 1 \r\n");
  now += 1s;
  save("MTOT.MAX", " 50 \r\n");  // only the collection is backed up
  save("MTOT.MAX", " 60 \r\n");
  now += 1s;
  save("MOVIES.TPK", " 2 \r\n");
  ASSERT_EQ(names().size(), 2u);
  EXPECT_EQ(backups.read('A', names()[0]), " 0 \r\n");
  EXPECT_EQ(backups.read('A', names()[1]), " 1 \r\n");
  EXPECT_EQ(readBytes(temporary.path() / "data" / "A" / "MOVIES.TPK"), " 2 \r\n");
  EXPECT_FALSE(backups.failure());
}

TEST_F(BackupsTest, ABackupThatCannotBeWrittenNeverStopsTheSave) {
  writeBytes(state(), "a file where the folder should be");
  Settings settings;
  settings.dataFolder = (temporary.path() / "data").string();
  FolderDrives folders(settings);
  BackedUpDrives drives(folders, backups, "MOVIES.TPK");
  std::vector<std::string> noticed;
  backups.onFailure([&noticed](const std::string& line) { noticed.push_back(line); });
  for (const char* content : {" 0 \r\n", " 1 \r\n", " 2 \r\n"}) {
    auto file = drives.openForWriting('A', "MOVIES.TPK");
    file->write(content);
    EXPECT_NO_THROW(file->close());
  }
  EXPECT_EQ(readBytes(temporary.path() / "data" / "A" / "MOVIES.TPK"), " 2 \r\n");
  ASSERT_TRUE(backups.failure());
  EXPECT_EQ(*backups.failure(),
            "no backup of MOVIES.TPK kept: " + state().string() + ": not a folder");
  // Told at once, and once, for a run that a signal may end before its end.
  EXPECT_EQ(noticed, std::vector<std::string>{*backups.failure()});

  CollectionBackups nowhere("", [this] { return now; });
  nowhere.keep('A', "x");
  EXPECT_EQ(*nowhere.failure(),
            "no backup of MOVIES.TPK kept: no folder for the backups (XDG_STATE_HOME or HOME)");
}

TEST_F(BackupsTest, AnOldFileThatCannotBeReadForItsBackupNeverStopsTheSave) {
  Settings settings;
  settings.dataFolder = (temporary.path() / "data").string();
  FolderDrives folders(settings);
  BackedUpDrives drives(folders, backups, "MOVIES.TPK");
  const std::filesystem::path drive = temporary.path() / "data" / "A";
  writeBytes(drive / "MOVIES.TPK", " 0 \r\n");
  auto file = drives.openForWriting('A', "MOVIES.TPK");
  file->write(" 1 \r\n");
  // A twin in another case appears while the save runs: the old file cannot
  // be told from it, so there is no backup, but the save is made.
  writeBytes(drive / "movies.tpk", "a twin");
  EXPECT_NO_THROW(file->close());
  EXPECT_EQ(readBytes(drive / "MOVIES.TPK"), " 1 \r\n");
  EXPECT_TRUE(names().empty());
  ASSERT_TRUE(backups.failure());
  EXPECT_NE(backups.failure()->find("differ only in case"), std::string::npos);
}

TEST_F(BackupsTest, TheNamesKeepTheirOrderAndTheListingTellsWhenEachWasMade) {
  backups.keep('A', "one");
  const auto real = now;
  now = std::chrono::system_clock::from_time_t(4'102'444'800);  // 2100-01-01, a clock far ahead
  backups.keep('A', "two");
  now = real + 1h;  // the clock put right
  backups.keep('A', "three");
  now += 1s;
  backups.keep('A', "four");
  const std::vector<BackupEntry> listed = backups.list('A');
  std::vector<std::string> listing;
  for (const BackupEntry& entry : listed) listing.push_back(entry.name + "  " + entry.time);
  // Each name sorts after the one before; each time is when it was made.
  EXPECT_EQ(listing, (std::vector<std::string>{
                         "MOVIES-20270115T080000.250Z.TPK  2027-01-15 08:00:00 UTC",
                         "MOVIES-21000101T000000.000Z.TPK  2100-01-01 00:00:00 UTC",
                         "MOVIES-21000101T000000.001Z.TPK  2027-01-15 09:00:00 UTC",
                         "MOVIES-21000101T000000.002Z.TPK  2027-01-15 09:00:01 UTC",
                     }));
  EXPECT_EQ(backups.read('A', listed.back().name), "four");
  // Once the one from the future is gone, a name is the time it was made again.
  std::filesystem::remove(folder() / listed[1].name);
  std::filesystem::remove(folder() / listed[2].name);
  std::filesystem::remove(folder() / listed[3].name);
  now += 1s;
  backups.keep('A', "five");
  EXPECT_EQ(names().back(), "MOVIES-20270115T090002.250Z.TPK");
}

TEST_F(BackupsTest, EachBackupClearsTheNewFilesThatKilledBackupsLeft) {
  backups.keep('A', "one");
  // Left by runs killed while they wrote a backup (nobody holds them).
  const std::vector<std::string> stale = {".MOVIES-20270115T075959.000Z.TPK.new",
                                          ".MOVIES-20270115T080000.250Z.TPK.new"};
  for (const std::string& name : stale) writeBytes(folder() / name, "half a");
  // Files that only look alike, and the new file of a backup under way in
  // another run (it holds its lock), stay.
  const std::vector<std::string> others = {
      ".MOVIES-20270115T075959.000Z.TPK.old", ".MOVIES-2027-01-15.TPK.new",
      "MOVIES-20270115T075959.000Z.TPK.new", ".MOVIES-20270115T075959.000Z.TPK.new.keep",
      "notes.txt"};
  for (const std::string& name : others) writeBytes(folder() / name, "keep");
  const std::string underWay = ".MOVIES-20270115T080000.999Z.TPK.new";
  writeBytes(folder() / underWay, "under way");
  const FileDescriptor held(open((folder() / underWay).c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(held.get(), LOCK_EX), 0);

  now += 1s;
  backups.keep('A', "two");
  std::vector<std::string> expected = others;
  expected.push_back(underWay);
  expected.push_back("MOVIES-20270115T080000.250Z.TPK");
  expected.push_back("MOVIES-20270115T080001.250Z.TPK");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(fileNames(folder()), expected);
  for (const std::string& name : others) EXPECT_EQ(readBytes(folder() / name), "keep") << name;
  EXPECT_FALSE(backups.failure());
}

TEST_F(BackupsTest, OnlyRegularFilesAreBackupsAndNoneIsReadPastTheLongestCollection) {
  backups.keep('A', "one");
  now += 1s;
  backups.keep('A', "two");
  // A FIFO bearing the newest name, a device and a link (to a decoy) under
  // backups' names: none is waited for, read, listed or removed.
  const std::filesystem::path fifo = folder() / "MOVIES-20270115T090000.000Z.TPK";
  const std::filesystem::path device = folder() / "MOVIES-20270115T080000.500Z.TPK";
  const std::filesystem::path link = folder() / "MOVIES-20270115T080000.750Z.TPK";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", device);
  writeBytes(temporary.path() / "decoy", "decoy");
  std::filesystem::create_symlink(temporary.path() / "decoy", link);
  EXPECT_EQ(names(), (std::vector<std::string>{"MOVIES-20270115T080000.250Z.TPK",
                                               "MOVIES-20270115T080001.250Z.TPK"}));
  for (const auto& path : {fifo, device, link}) {
    try {
      backups.read('A', path.filename().string());
      ADD_FAILURE() << path << ": read";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), kFileNotFound) << path;
    }
  }
  // The saves go on beside them, and the rotation leaves them alone.
  CollectionBackups two(
      state().string(), [this] { return now; }, 2);
  for (const char* content : {"three", "four", "five"}) {
    now += 1s;
    two.keep('A', content);
  }
  EXPECT_FALSE(two.failure());
  // Named by their own time: what is no backup is no newest name either.
  EXPECT_EQ(names(), (std::vector<std::string>{"MOVIES-20270115T080003.250Z.TPK",
                                               "MOVIES-20270115T080004.250Z.TPK"}));
  EXPECT_EQ(backups.read('A', names().back()), "five");
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_symlink(device));
  EXPECT_EQ(readBytes(temporary.path() / "decoy"), "decoy");

  // A huge file under a backup's name is read only as far as the longest
  // collection the program loads and one byte more.
  const std::string huge = names().front();
  std::filesystem::resize_file(folder() / huge, std::uintmax_t{1} << 30);
  EXPECT_EQ(backups.read('A', huge).size(), kBackupReadLimit);
}

}  // namespace
}  // namespace marqueon
